// SPDX-License-Identifier: GPL-3.0-or-later
// The image operations: properties (identities, sizes, peaks), agreement with ImageMagick and
// libvips, the layout and alpha rules, parameter failures, and results independent of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imaging/core/pixel_convert.h"
#include "imaging/image_file.h"
#include "imaging/image_testing.h"
#include "imaging/ops/operations.h"
#include "support/temp_dir.h"

namespace braxel::imaging::ops {
namespace {

using test::MakePhoto;

// Builds a context whose only field set here is `threads`; the thread test uses it to run the same
// operation with 1 and with 3 threads.
OpContext Threads(unsigned n) {
  OpContext ctx;
  ctx.threads = n;
  return ctx;
}

// Equal only when the shapes, the layout and every byte match. Because `&&` short-circuits,
// `std::equal` runs only after width, height and layout agree, so reading `a.byteSize()` bytes
// from `b` stays within an image of the same shape.
bool SamePixels(const Image& a, const Image& b) {
  return a.width() == b.width() && a.height() == b.height() && a.layout() == b.layout() &&
         std::equal(a.data(), a.data() + a.byteSize(), b.data());
}

// A vertical step edge: black left half, white right half.
Image StepEdge(uint32_t w, uint32_t h) {
  // Only the right half is written, so the black left half relies on `Create` starting with zero
  // pixels. For w=16, columns 8..15 are 255 and columns 0..7 stay 0.
  Image image = std::move(Image::Create(w, h, PixelLayout::kGray, Limits{}).value());
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = w / 2; x < w; ++x) image.row(y)[x] = 255;
  return image;
}

// Compares colour only: both images go to RGBA and every fourth byte (alpha, index 3) is skipped.
// A size mismatch scores 0 and identical pixels score 99. An MSE of about 20.6 gives
// 10·log10(65025/20.6) ≈ 35 dB, the bar used against libvips.
double Psnr(const Image& a, const Image& b) {
  const std::vector<uint8_t> x = test::ToRgba(a), y = test::ToRgba(b);
  if (x.size() != y.size()) return 0;
  double sum = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    if (i % 4 == 3) continue;
    const double d = double(x[i]) - y[i];
    sum += d * d;
  }
  // The divisor is the number of colour samples: a 2x1 image has 8 RGBA bytes, so 6 samples.
  const double mse = sum / (x.size() / 4 * 3);
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// ---- Identities ----

struct LayoutCase {
  // Becomes the suffix of the generated test name, for example `Layouts/Identities.…/Rgb`.
  const char* name;
  PixelLayout layout;
};
// The four layouts, two of them with alpha. They are shared by the identity tests and by the
// every-layout run of each operation.
constexpr LayoutCase kLayouts[] = {
    {"Gray", PixelLayout::kGray}, {"GrayAlpha", PixelLayout::kGrayAlpha},
    {"Rgb", PixelLayout::kRgb},   {"Rgba", PixelLayout::kRgba},
};

class Identities : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Identities, FlipTwiceQuarterTurnsAndInvertTwiceGiveTheImageBack) {
  // The image is not square, so each quarter turn visibly swaps the sides (37x23 ↔ 23x37).
  const Image original = MakePhoto(37, 23, GetParam().layout);
  for (bool vertical : {false, true}) {
    Image image = original.Clone();
    ASSERT_TRUE(Flip(image, vertical));
    // The first flip must change something, otherwise a flip that did nothing would pass the round
    // trip. This relies on `MakePhoto` not being mirror-symmetric.
    EXPECT_FALSE(SamePixels(image, original));
    ASSERT_TRUE(Flip(image, vertical));
    EXPECT_TRUE(SamePixels(image, original)) << "flip vertical=" << vertical;
  }
  Image turned = original.Clone();
  // The width alternates 23, 37, 23, 37, and after four turns the image must be back to the
  // original.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(Rotate(turned, 90, 0));
    EXPECT_EQ(turned.width(), i % 2 == 0 ? 23u : 37u);
  }
  EXPECT_TRUE(SamePixels(turned, original));
  // A turn of -90 followed by 450 (which is 360 + 90) nets to zero. This checks that negative
  // angles and angles of a full turn or more are both reduced.
  ASSERT_TRUE(Rotate(turned, -90, 0));
  ASSERT_TRUE(Rotate(turned, 450, 0));
  EXPECT_TRUE(SamePixels(turned, original)) << "-90 then 450 (= 90)";
  Image inverted = original.Clone();
  ASSERT_TRUE(Invert(inverted));
  ASSERT_TRUE(Invert(inverted));
  EXPECT_TRUE(SamePixels(inverted, original));
}

// The generator returns the case name, so each instance is reported per layout instead of by
// index.
INSTANTIATE_TEST_SUITE_P(Layouts, Identities, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Agreement with ImageMagick ----

// The image after `convert-im6.q16 <option>` on its RGBA pixels.
std::vector<uint8_t> ImageMagick(const Image& image, const std::string& option, const braxel::test::TempDir& dir,
                                 uint32_t outWidth, uint32_t outHeight) {
  // The pixels travel as headerless 8-bit RGBA. That is why `-size` and `-depth 8` must be given
  // before the input, and why the output is read raw from stdout (`rgba:-`).
  test::WriteRaw(dir.Sub("in.rgba"), test::ToRgba(image));
  const std::string size = std::to_string(image.width()) + "x" + std::to_string(image.height());
  const std::string raw = test::RunOutput("convert-im6.q16 -size " + size + " -depth 8 rgba:" + dir.Sub("in.rgba") +
                                          " " + option + " -depth 8 rgba:-");
  // A wrong byte count, for a failed command or wrong dimensions, returns empty, which the caller
  // asserts against. For a 27x41 result the expected length is 27·41·4 = 4428 bytes.
  if (raw.size() != size_t{outWidth} * outHeight * 4) return {};
  return std::vector<uint8_t>(raw.begin(), raw.end());
}

TEST(ImageMagickAgreement, RotateNinetyFlipAndInvertAreExact) {
  braxel::test::TempDir dir;
  // Uses RGBA so that alpha is compared too. The comparison is exact, not tolerance-based.
  const Image original = MakePhoto(41, 27, PixelLayout::kRgba, 3);
  struct Case {
    const char* option;
    std::function<Status(Image&)> op;
    bool swapsSides;
  } cases[] = {
      {"-rotate 90", [](Image& i) { return Rotate(i, 90, 0); }, true},
      {"-rotate 270", [](Image& i) { return Rotate(i, -90, 0); }, true},
      {"-flip", [](Image& i) { return Flip(i, true); }, false},
      {"-flop", [](Image& i) { return Flip(i, false); }, false},
      {"-negate", [](Image& i) { return Invert(i); }, false},
  };
  for (const Case& c : cases) {
    Image mine = original.Clone();
    ASSERT_TRUE(c.op(mine)) << c.option;
    // Quarter turns swap the sides, so the expected output of the 41x27 source is 27x41.
    const uint32_t w = c.swapsSides ? original.height() : original.width();
    const uint32_t h = c.swapsSides ? original.width() : original.height();
    const std::vector<uint8_t> theirs = ImageMagick(original, c.option, dir, w, h);
    ASSERT_FALSE(theirs.empty()) << c.option;
    // Byte-for-byte equality after both sides are expressed as RGBA.
    EXPECT_TRUE(test::ToRgba(mine) == theirs) << c.option;
  }
}

// ---- Resize ----

TEST(Resize, GivesTheRequestedSizeWithEveryMethod) {
  // The cases cover halving, non-integer ratios (333x250), a single pixel, and mixed directions in
  // one call (1000x20 widens while it flattens, 13x900 the reverse).
  const Image original = MakePhoto(800, 600, PixelLayout::kRgb);
  struct Case {
    int16_t w, h;
  } cases[] = {{400, 300}, {200, 150}, {333, 250}, {1, 1}, {1000, 20}, {13, 900}};
  // Methods 0 to 2 are the valid ones; method 3 is refused in `kBadParameters`.
  for (int method = 0; method <= 2; ++method)
    for (const Case& c : cases) {
      Image image = original.Clone();
      ASSERT_TRUE(Resize(image, c.w, c.h, method, 0)) << c.w << "x" << c.h;
      EXPECT_EQ(image.width(), uint32_t(c.w));
      EXPECT_EQ(image.height(), uint32_t(c.h));
    }
}

TEST(Resize, KeepsFlatAreasFlatAndNearestKeepsSourceColours) {
  Image flat = std::move(Image::Create(64, 48, PixelLayout::kRgb, Limits{}).value());
  // Fills every pixel with (200, 10, 99), so any ringing, edge handling or weight rounding that
  // leaks shows up as a changed byte.
  for (size_t i = 0; i < flat.byteSize(); i += 3) flat.data()[i] = 200, flat.data()[i + 1] = 10, flat.data()[i + 2] = 99;
  for (int method = 0; method <= 2; ++method)
    for (auto [w, h] : {std::pair<int16_t, int16_t>{31, 17}, {150, 101}}) {
      Image image = flat.Clone();
      ASSERT_TRUE(Resize(image, w, h, method, 0));
      for (size_t i = 0; i < image.byteSize(); i += 3)
        ASSERT_TRUE(image.data()[i] == 200 && image.data()[i + 1] == 10 && image.data()[i + 2] == 99) << method;
    }
  // A 40x40 paletted image with 7 colours, resized with method 0. The palette must keep its 7
  // entries, and `MapToPalette` against that same palette is expected to return a value.
  Image paletted = test::MakePaletted(40, 40, 7);
  ASSERT_TRUE(Resize(paletted, 57, 23, 0, 0));
  EXPECT_EQ(paletted.metadata.palette.size(), 7u);
  EXPECT_TRUE(MapToPalette(paletted, paletted.metadata.palette).has_value());
}

TEST(Resize, TransparentPixelsDoNotDarkenTheirNeighbours) {
  // Opaque red beside fully transparent black: after shrinking, every visible pixel is red.
  Image image = std::move(Image::Create(40, 8, PixelLayout::kRgba, Limits{}).value());
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 20; ++x) image.row(y)[4 * x] = 255, image.row(y)[4 * x + 3] = 255;
  // Uses method 2 and shrinks by about 3x horizontally, so output pixels near column 6 mix red and
  // transparent sources.
  ASSERT_TRUE(Resize(image, 13, 3, 2, 0));
  for (uint32_t x = 0; x < 13; ++x) {
    const uint8_t* p = image.row(1) + 4 * x;
    // Pixels with alpha 8 or less are skipped. Any visible pixel must stay red, which fails if
    // transparent black pulls colour down, as it would when colours are averaged without being
    // weighted by their alpha.
    if (p[3] > 8) {
      EXPECT_GE(p[0], 250) << "x=" << x << " alpha=" << int(p[3]);
    }
  }
}

TEST(Resize, HalfSizeBicubicAgreesWithLibvips) {
  braxel::test::TempDir dir;
  ImageFile file;
  Image photo;
  ASSERT_TRUE(file.LoadImageFile(std::string(BRAXEL_TEST_DATA) + "/good/photo-ladybird-480x300.jpg", photo))
      << file.lastError();
  // Saves to PNG first so that vips reads the same decoded pixels that `photo` holds.
  ASSERT_TRUE(file.SaveImageAs(dir.Sub("photo.png"), 8, photo));
  ASSERT_EQ(test::Run("vips resize " + dir.Sub("photo.png") + " " + dir.Sub("vips.png") + " 0.5 --kernel cubic"), 0);
  Image theirs;
  ASSERT_TRUE(file.LoadImageFile(dir.Sub("vips.png"), theirs));
  Image mine = photo.Clone();
  // Resizes to the dimensions vips produced, so how vips rounds 0.5·480x300 cannot make the sizes
  // differ.
  ASSERT_TRUE(Resize(mine, static_cast<int16_t>(theirs.width()), static_cast<int16_t>(theirs.height()), 2, 0));
  EXPECT_GE(Psnr(mine, theirs), 35.0);
}

TEST(Resize, JpegShrinkOnLoadDeliversAtLeastTheWantedSize) {
  const std::string photo = std::string(BRAXEL_TEST_DATA) + "/good/photo-ladybird-480x300.jpg";
  ImageFile full;
  Image whole;
  ASSERT_TRUE(full.LoadImageFile(photo, whole));
  struct Case {
    // Each case is wanted size then loaded size, and the loaded size is the smallest listed
    // reduction that still covers both wanted sides. For 200x150, a half gives 240x150 while a
    // quarter (120x75) would be too small. For 60x30, an eighth gives 60x37.5, loaded as 38. For
    // 400x300 no reduction fits, so the image loads at full size. The 0x0 case also loads at full
    // size.
    uint32_t wantW, wantH, loadedW, loadedH;
  } cases[] = {{120, 75, 120, 75}, {200, 150, 240, 150}, {60, 30, 60, 38}, {400, 300, 480, 300}, {0, 0, 480, 300}};
  for (const Case& c : cases) {
    ImageFile file;
    // The hint is called with the full stored size, before decoding, and returns the wanted size.
    file.SetLoadSizeHint([&](uint32_t w, uint32_t h) {
      EXPECT_EQ(w, 480u);
      EXPECT_EQ(h, 300u);
      return LoadSize{c.wantW, c.wantH};
    });
    Image image;
    ASSERT_TRUE(file.LoadImageFile(photo, image)) << file.lastError();
    EXPECT_EQ(image.width(), c.loadedW) << c.wantW;
    EXPECT_EQ(image.height(), c.loadedH) << c.wantW;
    const bool reduced = c.loadedW != 480;
    // `storedWidth`/`storedHeight` hold the full size only when the decode was reduced; otherwise
    // they stay 0.
    EXPECT_EQ(image.metadata.storedWidth, reduced ? 480u : 0u);
    EXPECT_EQ(image.metadata.storedHeight, reduced ? 300u : 0u);
    if (!reduced || c.wantW == 0) continue;
    // Reduced while decoding, then resampled the rest of the way, against a whole decode resized.
    Image reference = whole.Clone();
    ASSERT_TRUE(Resize(reference, static_cast<int16_t>(c.wantW), static_cast<int16_t>(c.wantH), 2, 0));
    ASSERT_TRUE(Resize(image, static_cast<int16_t>(c.wantW), static_cast<int16_t>(c.wantH), 2, 0));
    EXPECT_GE(Psnr(image, reference), 30.0) << c.wantW << "x" << c.wantH;
  }
}

TEST(Resize, ShrinkOnLoadSpeaksOfTheUprightImage) {
  // A photo stored landscape that declares "turn 90 degrees clockwise": shown 300 x 480.
  braxel::test::TempDir dir;
  ImageFile file;
  Image stored;
  ASSERT_TRUE(file.LoadImageFile(std::string(BRAXEL_TEST_DATA) + "/good/photo-ladybird-480x300.jpg", stored));
  // Orientation 6 is the value the comment above describes as a quarter turn clockwise, so the
  // upright view is 300x480.
  stored.metadata.exifOrientation = 6;
  ASSERT_TRUE(file.SaveImageAs(dir.Sub("turned.jpg"), 1, stored));
  ImageFile reduced;
  reduced.SetLoadSizeHint([](uint32_t w, uint32_t h) {
    // The hint sees the upright size, not the stored 480x300.
    EXPECT_EQ(w, 300u);
    EXPECT_EQ(h, 480u);
    return LoadSize{150, 240};
  });
  Image image;
  ASSERT_TRUE(reduced.LoadImageFile(dir.Sub("turned.jpg"), image)) << reduced.lastError();
  EXPECT_EQ(image.width(), 150u);
  EXPECT_EQ(image.height(), 240u);
  // The stored size is also reported upright: 300x480, not 480x300.
  EXPECT_EQ(image.metadata.storedWidth, 300u);
  EXPECT_EQ(image.metadata.storedHeight, 480u);
}

TEST(Resize, RefusesSizesBeyondTheLimitsBeforeAllocating) {
  Image image = MakePhoto(300, 200, PixelLayout::kRgb);
  const Image before = image.Clone();
  // 32767 is the largest `int16_t`, giving about 1.07e9 pixels. The call must fail with "exceeds"
  // in its message.
  Status s = Resize(image, 32767, 32767, 2, 0);
  EXPECT_FALSE(s);
  EXPECT_NE(s.message().find("exceeds"), std::string::npos) << s.message();
  // The image must be untouched, so the check has to happen before the image is modified.
  EXPECT_TRUE(SamePixels(image, before));
}

// ---- Edges, tiles and lines ----

TEST(Filters, SobelOfAStepEdgePeaksOnTheEdge) {
  // Direction 0 looks across a vertical edge. Direction 1 first turns the image so that the edge
  // lies between rows 7 and 8.
  for (int direction : {0, 1}) {
    Image image = StepEdge(16, 16);
    if (direction == 1) {
      ASSERT_TRUE(Rotate(image, 90, 0));  // a horizontal edge
    }
    ASSERT_TRUE(SobelFilter(image, direction));
    for (uint32_t i = 0; i < 16; ++i) {
      // Along the line across the edge: zero in flat areas, the maximum at the two pixels
      // beside the edge.
      auto at = [&](uint32_t across) {
        // For direction 0 the line across the edge is row `i`, read by column. For direction 1 it
        // is column `i`, read by row.
        return direction == 0 ? image.row(i)[across] : image.row(across)[i];
      };
      // Columns or rows 7 and 8 border the edge and must reach the full 255, while 3 and 12 lie in
      // flat areas and must be 0.
      EXPECT_EQ(at(7), 255);
      EXPECT_EQ(at(8), 255);
      EXPECT_EQ(at(3), 0);
      EXPECT_EQ(at(12), 0);
    }
  }
}

TEST(Effects, MosaicTilesAreConstant) {
  for (bool centre : {false, true}) {
    Image image = MakePhoto(50, 35, PixelLayout::kRgb, 7);
    // The tiles here are 8 pixels. Since 50 = 6·8 + 2 and 35 = 4·8 + 3, the last column and row of
    // tiles are partial.
    ASSERT_TRUE(Mosaic(image, 8, centre));
    for (uint32_t y = 0; y < 35; ++y)
      for (uint32_t x = 0; x < 50; ++x) {
        // The top-left pixel of the tile containing (x, y). The check holds for both `centre`
        // modes, so tiles start on multiples of 8 from the origin in both.
        const uint8_t* tileCorner = image.row(y / 8 * 8) + (x / 8 * 8) * 3;
        ASSERT_EQ(0, std::memcmp(image.row(y) + x * 3, tileCorner, 3)) << x << "," << y;
      }
  }
  Image single = MakePhoto(5, 4, PixelLayout::kGray);
  // A tile bigger than the image makes the whole image a single tile.
  ASSERT_TRUE(Mosaic(single, 1000, false));
  // The image is grey with one byte per pixel, so every byte must equal the first.
  for (size_t i = 1; i < single.byteSize(); ++i) EXPECT_EQ(single.data()[i], single.data()[0]);
}

TEST(Filters, DeinterlaceReplacesOnlyTheChosenLines) {
  const Image original = MakePhoto(9, 7, PixelLayout::kRgb, 5);
  for (bool odd : {false, true})
    for (bool interpolate : {false, true}) {
      Image image = original.Clone();
      ASSERT_TRUE(Deinterlace(image, odd, interpolate));
      for (uint32_t y = 0; y < 7; ++y) {
        // With `odd` false, rows 0, 2, 4 and 6 are replaced; with `odd` true, rows 1, 3 and 5.
        const bool chosen = (y % 2 == 1) == odd;
        const uint8_t* row = image.row(y);
        if (!chosen) {
          EXPECT_EQ(0, std::memcmp(row, original.row(y), original.stride())) << "kept row " << y;
          continue;
        }
        for (size_t i = 0; i < original.stride(); ++i) {
          // -1 marks a missing neighbour: row 0 has none above and row 6 none below.
          const int above = y > 0 ? original.row(y - 1)[i] : -1, below = y < 6 ? original.row(y + 1)[i] : -1;
          // Replacement copies the row above, or the row below for row 0. When both exist,
          // interpolation takes their mean rounded half up: 10 and 13 give (10 + 13 + 1)/2 = 12.
          int expected = above >= 0 ? above : below;
          if (interpolate && above >= 0 && below >= 0) expected = (above + below + 1) / 2;
          ASSERT_EQ(row[i], expected) << "row " << y << " odd=" << odd << " interpolate=" << interpolate;
        }
      }
    }
}

// ---- Every operation: threads, layouts, failures ----

struct Operation {
  // Used as the test-name suffix and matched as a string in the rule tests, including by the
  // prefixes "Resize" and "Adjust".
  const char* name;
  std::function<Status(Image&, const OpContext&)> run;
};

// A function-local static, built on first call and then shared by the instantiation and by
// `ColourOperationsLeaveAlphaAlone`. Each entry fixes one set of valid parameters; `Rotate` and
// `Shift` also pass a background colour.
const std::vector<Operation>& AllOperations() {
  static const std::vector<Operation> ops = {
      {"Resize", [](Image& i, const OpContext& c) { return Resize(i, 29, 17, 2, 0, c); }},
      {"ResizeUp", [](Image& i, const OpContext& c) { return Resize(i, 70, 90, 1, 0, c); }},
      {"Rotate", [](Image& i, const OpContext& c) { return Rotate(i, 17, 0x2040ff, c); }},
      {"AutoCrop", [](Image& i, const OpContext& c) { return AutoCrop(i, c); }},
      {"Flip", [](Image& i, const OpContext& c) { return Flip(i, false, c); }},
      {"Shift", [](Image& i, const OpContext& c) { return Shift(i, 5, -3, 0xff, c); }},
      {"Perspective", [](Image& i, const OpContext& c) { return Perspective(i, true, 30, c); }},
      {"Skew", [](Image& i, const OpContext& c) { return Skew(i, false, 20, c); }},
      {"Twirl", [](Image& i, const OpContext& c) { return Twirl(i, 50, c); }},
      {"Reproduce", [](Image& i, const OpContext& c) { return Reproduce(i, 3, c); }},
      {"AutoContrast", [](Image& i, const OpContext& c) { return AutoContrast(i, c); }},
      {"AutoLevel", [](Image& i, const OpContext& c) { return AutoLevel(i, c); }},
      {"BalanceHLS", [](Image& i, const OpContext& c) { return BalanceHLS(i, 40, 0.1, 0.3, c); }},
      {"AdjustBlue", [](Image& i, const OpContext& c) { return AdjustBlue(i, 128, c); }},
      {"Brightness", [](Image& i, const OpContext& c) { return Brightness(i, 40, c); }},
      {"AdjustRGB", [](Image& i, const OpContext& c) { return AdjustRGB(i, 255, 128, 30, c); }},
      {"Contrast", [](Image& i, const OpContext& c) { return Contrast(i, 0.75, c); }},
      {"Desaturate", [](Image& i, const OpContext& c) { return Desaturate(i, c); }},
      {"Equalize", [](Image& i, const OpContext& c) { return Equalize(i, 0.5, c); }},
      {"Gamma", [](Image& i, const OpContext& c) { return Gamma(i, 0.5, c); }},
      {"AdjustGreen", [](Image& i, const OpContext& c) { return AdjustGreen(i, -50, c); }},
      {"Hue", [](Image& i, const OpContext& c) { return Hue(i, 120, c); }},
      {"Intensity", [](Image& i, const OpContext& c) { return Intensity(i, c); }},
      {"Invert", [](Image& i, const OpContext& c) { return Invert(i, c); }},
      {"Lightness", [](Image& i, const OpContext& c) { return Lightness(i, 0.2, c); }},
      {"Posterize", [](Image& i, const OpContext& c) { return Posterize(i, 5, c); }},
      {"AdjustRed", [](Image& i, const OpContext& c) { return AdjustRed(i, 20, c); }},
      {"Saturation", [](Image& i, const OpContext& c) { return Saturation(i, 0.5, c); }},
      {"Threshold", [](Image& i, const OpContext& c) { return Threshold(i, 100, c); }},
      {"AddNoise", [](Image& i, const OpContext& c) { return AddNoise(i, 35, false, c); }},
      {"Diffuse", [](Image& i, const OpContext& c) { return Diffuse(i, 10, 10, c); }},
      {"Dilation", [](Image& i, const OpContext& c) { return Dilation(i, 100, 10, false, c); }},
      {"Emboss", [](Image& i, const OpContext& c) { return Emboss(i, 45, 3, 10, c); }},
      {"Erosion", [](Image& i, const OpContext& c) { return Erosion(i, 140, 10, true, c); }},
      {"GaussianBlur", [](Image& i, const OpContext& c) { return GaussianBlur(i, 2, c); }},
      {"GaussianBlurWide", [](Image& i, const OpContext& c) { return GaussianBlur(i, 40, c); }},
      {"Halftones", [](Image& i, const OpContext& c) { return Halftones(i, 6, 1, c); }},
      {"Mosaic", [](Image& i, const OpContext& c) { return Mosaic(i, 6, false, c); }},
      {"MotionBlur", [](Image& i, const OpContext& c) { return MotionBlur(i, 30, 10, c); }},
      {"RadialBlur", [](Image& i, const OpContext& c) { return RadialBlur(i, 50, c); }},
      {"Relief", [](Image& i, const OpContext& c) { return Relief(i, 0, 4, 10, c); }},
      {"Texturize", [](Image& i, const OpContext& c) { return Texturize(i, 10, 5, 4, c); }},
      {"TraceContours", [](Image& i, const OpContext& c) { return TraceContours(i, 100, 10, false, c); }},
      {"ZoomBlur", [](Image& i, const OpContext& c) { return ZoomBlur(i, 50, c); }},
      {"HighPass", [](Image& i, const OpContext& c) { return HighPassFilter(i, 1, c); }},
      {"LowPass", [](Image& i, const OpContext& c) { return LowPassFilter(i, 0, c); }},
      {"Difference", [](Image& i, const OpContext& c) { return DifferenceFilter(i, 3, c); }},
      {"Laplas", [](Image& i, const OpContext& c) { return LaplasFilter(i, 0, c); }},
      {"Sobel", [](Image& i, const OpContext& c) { return SobelFilter(i, 1, c); }},
      {"Prewitt", [](Image& i, const OpContext& c) { return PrewittFilter(i, 0, c); }},
      {"Roberts", [](Image& i, const OpContext& c) { return RobertsFilter(i, 1, c); }},
      {"Isotropic", [](Image& i, const OpContext& c) { return IsotropicFilter(i, 0, c); }},
      {"LineDetection", [](Image& i, const OpContext& c) { return LineDetectionFilter(i, 3, c); }},
      {"Blur", [](Image& i, const OpContext& c) { return BlurFilter(i, 0.5, c); }},
      {"Sharpen", [](Image& i, const OpContext& c) { return SharpenFilter(i, 0.5, c); }},
      {"Median", [](Image& i, const OpContext& c) { return MedianFilter(i, 0, c); }},
      {"Median7", [](Image& i, const OpContext& c) { return MedianFilter(i, 2, c); }},
      {"Minimal", [](Image& i, const OpContext& c) { return MinimalFilter(i, 5, c); }},
      {"Maximal", [](Image& i, const OpContext& c) { return MaximalFilter(i, 2, c); }},
      {"Deinterlace", [](Image& i, const OpContext& c) { return Deinterlace(i, true, true, c); }},
  };
  return ops;
}

class EveryOperation : public ::testing::TestWithParam<Operation> {};

TEST_P(EveryOperation, GivesTheSameResultOnAnyNumberOfThreads) {
  // Tall enough that several threads each get a band.
  const Image original = MakePhoto(96, 700, PixelLayout::kRgb, 11);
  Image one = original.Clone(), three = original.Clone();
  ASSERT_TRUE(GetParam().run(one, Threads(1)));
  ASSERT_TRUE(GetParam().run(three, Threads(3)));
  // The results must be byte-identical. This also covers randomised operations such as `AddNoise`
  // and `Diffuse`.
  EXPECT_TRUE(SamePixels(one, three));
}

TEST_P(EveryOperation, RunsOnEveryLayoutAndTinyImages) {
  for (const LayoutCase& l : kLayouts)
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{23, 19}, {1, 1}, {1, 9}, {7, 1}, {3, 3}}) {
      Image image = MakePhoto(w, h, l.layout, 2);
      const Status s = GetParam().run(image, OpContext{});
      if (!s) {
        // Only tiling more copies than the image has pixels may fail on a tiny image.
        EXPECT_STREQ(GetParam().name, "Reproduce") << l.name << " " << w << "x" << h << ": " << s.message();
        continue;
      }
      EXPECT_FALSE(image.empty()) << l.name;
      // Whether a result has alpha must match the input. A grey input may turn into colour only
      // for `Rotate`, `Shift` and the `Adjust*` operations; `rfind(prefix, 0) == 0` is a
      // starts-with test.
      const PixelLayout opaque = OpaqueLayout(image.layout());
      EXPECT_EQ(HasAlpha(image.layout()), HasAlpha(l.layout)) << l.name << ": alpha is kept";
      if (opaque == PixelLayout::kRgb && OpaqueLayout(l.layout) == PixelLayout::kGray) {
        const std::string name = GetParam().name;
        EXPECT_TRUE(name == "Rotate" || name == "Shift" || name.rfind("Adjust", 0) == 0)
            << name << " turned a grey image into colour";
      }
    }
}

INSTANTIATE_TEST_SUITE_P(All, EveryOperation, ::testing::ValuesIn(AllOperations()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rules, ColourOperationsLeaveAlphaAlone) {
  const Image original = MakePhoto(20, 10, PixelLayout::kRgba, 4);
  for (const Operation& op : AllOperations()) {
    const std::string name = op.name;
    // These operations move, resample or regenerate pixels, so alpha cannot be compared position
    // by position. `Diffuse` and `Deinterlace` are included because they carry alpha from other
    // pixels.
    const bool geometry = name.rfind("Resize", 0) == 0 || name == "Rotate" || name == "AutoCrop" || name == "Flip" ||
                          name == "Shift" || name == "Perspective" || name == "Skew" || name == "Twirl" ||
                          name == "Reproduce" || name == "Diffuse" || name == "Deinterlace";
    if (geometry) continue;
    Image image = original.Clone();
    ASSERT_TRUE(op.run(image, OpContext{})) << name;
    // The equal width keeps the `x * n` indexing valid. The last channel of the result is compared
    // with the source's alpha byte.
    ASSERT_EQ(image.width(), original.width()) << name;
    const int n = image.channels();
    for (uint32_t y = 0; y < 10; ++y)
      for (uint32_t x = 0; x < 20; ++x)
        ASSERT_EQ(image.row(y)[x * n + n - 1], original.row(y)[x * 4 + 3]) << name << " at " << x << "," << y;
  }
}

TEST(Rules, AChannelChangeOrAColouredBackgroundMakesGreyColour) {
  Image grey = MakePhoto(8, 8, PixelLayout::kGray);
  // A brightness change keeps grey, as does rotating with the grey background 0x808080. Changing a
  // single channel, here red, has to give RGB.
  ASSERT_TRUE(Brightness(grey, 10));
  EXPECT_EQ(grey.layout(), PixelLayout::kGray);
  ASSERT_TRUE(Rotate(grey, 30, 0x808080));
  EXPECT_EQ(grey.layout(), PixelLayout::kGray);
  ASSERT_TRUE(AdjustRed(grey, 10));
  EXPECT_EQ(grey.layout(), PixelLayout::kRgb);
  Image shifted = MakePhoto(8, 8, PixelLayout::kGrayAlpha);
  // A shift of 2,2 uncovers the top-left corner. The blue background 0x0000ff on a grey-alpha
  // image must give RGBA.
  ASSERT_TRUE(Shift(shifted, 2, 2, 0x0000ff));
  ASSERT_EQ(shifted.layout(), PixelLayout::kRgba);
  // The corner reads R=255, B=0, A=255, so the lowest byte of the colour value lands in red, and
  // uncovered pixels are opaque.
  EXPECT_EQ(shifted.row(0)[0], 255);  // red uncovered corner, opaque
  EXPECT_EQ(shifted.row(0)[2], 0);
  EXPECT_EQ(shifted.row(0)[3], 255);
}

TEST(Rules, HugeRealsSaturateInsteadOfOverflowing) {
  // Values far beyond any caption: every result is a valid image (the sanitizer build checks
  // that no conversion overflows on the way).
  const std::function<Status(Image&)> ops[] = {
      [](Image& i) { return Relief(i, 0, 2.2e36, 0); },     [](Image& i) { return Relief(i, 1e300, -1e300, -5); },
      [](Image& i) { return Emboss(i, 1e300, 2000000000, 1e300); },
      [](Image& i) { return BalanceHLS(i, 1e300, 1e300, -1e300); },
      [](Image& i) { return Twirl(i, 1e308); },             [](Image& i) { return Perspective(i, true, 1e308); },
      [](Image& i) { return Halftones(i, 3, 1e308); },      [](Image& i) { return Texturize(i, 1e300, 1e300, 2); },
      [](Image& i) { return Contrast(i, 1e308); },          [](Image& i) { return Gamma(i, 1e308); },
      [](Image& i) { return Equalize(i, 1e308); },          [](Image& i) { return MotionBlur(i, 1e308, 255); },
      [](Image& i) { return AddNoise(i, 2147483647, true); }, [](Image& i) { return Diffuse(i, 2147483647, 1e300); },
      [](Image& i) { return Shift(i, -2147483647 - 1, 2147483647, 0); },
  };
  for (const auto& op : ops) {
    Image image = MakePhoto(19, 13, PixelLayout::kRgba, 9);
    EXPECT_TRUE(op(image));
    EXPECT_FALSE(image.empty());
  }
}

// ---- Parameters that make no sense fail and leave the image alone ----

struct BadParameter {
  const char* name;
  std::function<Status(Image&)> run;
  // A substring that the failure message must contain.
  const char* mentions;
};

class Refused : public ::testing::TestWithParam<BadParameter> {};

TEST_P(Refused, FailsWithAMessageAndLeavesTheImage) {
  // The test fails if the call succeeds, if the message lacks `mentions`, or if any pixel changed.
  Image image = MakePhoto(40, 30, PixelLayout::kRgb);
  const Image before = image.Clone();
  const Status s = GetParam().run(image);
  ASSERT_FALSE(s);
  EXPECT_NE(s.message().find(GetParam().mentions), std::string::npos) << s.message();
  EXPECT_TRUE(SamePixels(image, before));
}

// Each entry sits just outside a range the valid calls use. For example, a colour of 1 << 24 (one
// past 24 bits) is refused while 0x2040ff is accepted; blur 256 fails and 40 passes; `Skew` 90
// fails and 20 passes; texture 6 fails and 4 passes; and a million copies fails for a 40x30 image
// (1200 pixels).
const BadParameter kBadParameters[] = {
    {"ResizeZeroWidth", [](Image& i) { return Resize(i, 0, 10, 0, 0); }, "Width"},
    {"ResizeNegativeHeight", [](Image& i) { return Resize(i, 10, -4, 0, 0); }, "Height"},
    {"ResizeMethod", [](Image& i) { return Resize(i, 10, 10, 3, 0); }, "interpolation"},
    {"ResizeColour", [](Image& i) { return Resize(i, 10, 10, 0, -1); }, "colour"},
    {"RotateNotFinite", [](Image& i) { return Rotate(i, NAN, 0); }, "Angle"},
    {"RotateColour", [](Image& i) { return Rotate(i, 10, 1 << 24); }, "colour"},
    {"SkewNinety", [](Image& i) { return Skew(i, false, 90); }, "too large"},
    {"ReproduceMillion", [](Image& i) { return Reproduce(i, 1000000); }, "copies"},
    {"ReproduceZero", [](Image& i) { return Reproduce(i, 0); }, "copies"},
    {"PosterizeOne", [](Image& i) { return Posterize(i, 1); }, "levels"},
    {"PosterizeZero", [](Image& i) { return Posterize(i, 0); }, "levels"},
    {"GammaZero", [](Image& i) { return Gamma(i, 0); }, "Gamma"},
    {"GammaNegative", [](Image& i) { return Gamma(i, -2); }, "Gamma"},
    {"EqualizeNegative", [](Image& i) { return Equalize(i, -0.5); }, "Brightness level"},
    {"NoiseNegative", [](Image& i) { return AddNoise(i, -1, false); }, "Noise level"},
    {"DiffuseNegative", [](Image& i) { return Diffuse(i, -3, 10); }, "displacement"},
    {"BlurTooWide", [](Image& i) { return GaussianBlur(i, 256); }, "Fuzziness"},
    {"HalftoneCellZero", [](Image& i) { return Halftones(i, 0, 1); }, "cell"},
    {"MosaicTileZero", [](Image& i) { return Mosaic(i, 0, false); }, "Tile size"},
    {"MotionAmount", [](Image& i) { return MotionBlur(i, 0, 1000); }, "Amount"},
    {"TextureType", [](Image& i) { return Texturize(i, 0, 5, 6); }, "texture"},
    {"HighPassKind", [](Image& i) { return HighPassFilter(i, 3); }, "High pass"},
    {"DifferenceDirection", [](Image& i) { return DifferenceFilter(i, -1); }, "direction"},
    {"SobelDirection", [](Image& i) { return SobelFilter(i, 2); }, "direction"},
    {"MedianKind", [](Image& i) { return MedianFilter(i, 4); }, "Median"},
    {"MinimalMillion", [](Image& i) { return MinimalFilter(i, 1000000); }, "Size of the filtering"},
    {"MaximalZero", [](Image& i) { return MaximalFilter(i, 0); }, "Size of the filtering"},
};

// Names each instance after its case, so a failure reports which bad parameter was accepted.
INSTANTIATE_TEST_SUITE_P(Parameters, Refused, ::testing::ValuesIn(kBadParameters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace braxel::imaging::ops
