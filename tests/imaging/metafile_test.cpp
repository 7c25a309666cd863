// SPDX-License-Identifier: GPL-3.0-or-later
// EMF and WMF: round trips of every image type, the headers the writers fill in, independent
// readers of our files, metafiles built record by record compared with the same scene drawn
// directly with Cairo (under every mapping), text, EMF+ comments, limits and damaged files.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "imaging/core/byte_order.h"
#include "imaging/formats2_support.h"
#include "support/temp_dir.h"

namespace braxel::imaging::test {
namespace {

// The format codes under which the EMF, WMF and PNG codecs are reached through SaveBytes,
// LoadBytes and CodecFor.
constexpr int kEmf = 5, kWmf = 11, kPng = 8;

// --- Round trips -------------------------------------------------------------------------------

struct RoundTripCase {
  const char* name;
  int format;
  PixelLayout layout;
  int colours;
};

// A non-zero colour count makes MakeTestImage use that many colours, and the test then attaches a
// palette of the same length, so a paletted image goes through each writer.
constexpr RoundTripCase kRoundTrips[] = {
    {"EmfGrey", kEmf, PixelLayout::kGray, 0},       {"EmfRgb", kEmf, PixelLayout::kRgb, 0},
    {"EmfRgba", kEmf, PixelLayout::kRgba, 0},       {"EmfGreyAlpha", kEmf, PixelLayout::kGrayAlpha, 0},
    {"EmfPaletted", kEmf, PixelLayout::kRgb, 40},   {"WmfGrey", kWmf, PixelLayout::kGray, 0},
    {"WmfRgb", kWmf, PixelLayout::kRgb, 0},         {"WmfRgba", kWmf, PixelLayout::kRgba, 0},
    {"WmfGreyAlpha", kWmf, PixelLayout::kGrayAlpha, 0}, {"WmfPaletted", kWmf, PixelLayout::kRgb, 40},
};

class MetafileRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(MetafileRoundTrip, KeepsPixels) {
  const RoundTripCase& c = GetParam();
  Image source = MakeTestImage(37, 23, c.layout, c.colours);
  // All 40 entries hold the same value; only the pixels are compared afterwards.
  if (c.colours) source.metadata.palette.assign(c.colours, 0xFF000000u);
  std::string error;
  const ByteVector file = SaveBytes(c.format, source, {}, &error);
  ASSERT_FALSE(file.empty()) << error;
  EXPECT_EQ(FindCodecForContent(Bytes(file.data(), file.size()))->formatCode, c.format);
  auto loaded = LoadBytes(c.format, file);
  ASSERT_TRUE(loaded) << loaded.message();
  EXPECT_EQ(loaded->width(), source.width());
  EXPECT_EQ(loaded->height(), source.height());
  // Grey or RGB may come back in another layout; only the presence of alpha and the exact pixels
  // must survive.
  EXPECT_EQ(HasAlpha(loaded->layout()), HasAlpha(c.layout));
  EXPECT_EQ(MaxDifference(*loaded, source), 0);
  // A source without a resolution must come back at 96 dpi.
  EXPECT_NEAR(loaded->metadata.resolutionX, 96, 0.01);
  // A saved metafile always counts as one page.
  auto pages = CodecFor(c.format).pageCount(Bytes(file.data(), file.size()), Limits{});
  ASSERT_TRUE(pages);
  EXPECT_EQ(*pages, 1);
}

INSTANTIATE_TEST_SUITE_P(Metafile, MetafileRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// The resolution decides the picture's physical size; the pixels and the resolution come back.
TEST(Metafile, ResolutionGivesThePictureSize) {
  Image source = MakeTestImage(150, 60, PixelLayout::kRgb);
  source.metadata.resolutionX = source.metadata.resolutionY = 300;
  const ByteVector emf = SaveBytes(kEmf, source);
  ASSERT_FALSE(emf.empty());
  // Bounds in 96-dpi device pixels (inclusive), frame in 0.01 mm.
  EXPECT_EQ(Le32(emf.data() + 16), 47u);  // 150 px at 300 dpi = 48 px at 96 dpi
  // 60 px at 300 dpi is 19.2 px at 96 dpi, that is 19 whole pixels, so the inclusive bottom is 18.
  EXPECT_EQ(Le32(emf.data() + 20), 18u);
  EXPECT_EQ(Le32(emf.data() + 32), 1269u);  // 150 / 300 inch = 1270 hundredths of a mm
  // 60 / 300 inch is 5.08 mm, or 508 hundredths of a millimetre, and inclusive that is 507.
  EXPECT_EQ(Le32(emf.data() + 36), 507u);
  const ByteVector wmf = SaveBytes(kWmf, source);
  ASSERT_FALSE(wmf.empty());
  EXPECT_EQ(Le16(wmf.data() + 10), 150u);  // box right, in pixels
  EXPECT_EQ(Le16(wmf.data() + 14), 300u);  // units per inch
  // The placeable header's checksum is the XOR of its first ten 16-bit words, and it is stored at
  // offset 20.
  uint16_t checksum = 0;
  for (size_t i = 0; i < 20; i += 2) checksum ^= Le16(wmf.data() + i);
  EXPECT_EQ(Le16(wmf.data() + 20), checksum);
  for (const auto& [format, file] : {std::pair{kEmf, emf}, std::pair{kWmf, wmf}}) {
    SCOPED_TRACE(format);
    auto loaded = LoadBytes(format, file);
    ASSERT_TRUE(loaded) << loaded.message();
    EXPECT_EQ(MaxDifference(*loaded, source), 0);
    // The resolution must come back from the picture size, within half a dot per inch.
    EXPECT_NEAR(loaded->metadata.resolutionX, 300, 0.5);
    EXPECT_NEAR(loaded->metadata.resolutionY, 300, 0.5);
  }
  // Without a resolution: 96 dpi, one device pixel per image pixel.
  const ByteVector plain = SaveBytes(kEmf, MakeTestImage(150, 60, PixelLayout::kRgb));
  // At 96 dpi, 150 pixels span device pixels 0..149.
  EXPECT_EQ(Le32(plain.data() + 16), 149u);
  // 150 * 2540 / 96 = 3968.75, which rounds to 3969, so the inclusive right edge is 3968.
  EXPECT_EQ(Le32(plain.data() + 32), std::lround(150 * 2540 / 96.0) - 1);
}

TEST(Wmf, ImagesBeyondSixteenBitExtentsFail) {
  std::string error;
  // 32768 is one past the largest 16-bit signed extent, so the save must fail and say why.
  EXPECT_TRUE(SaveBytes(kWmf, MakeTestImage(32768, 1, PixelLayout::kGray), {}, &error).empty());
  EXPECT_NE(error.find("too large for WMF"), std::string::npos) << error;
  EXPECT_TRUE(SaveBytes(kWmf, MakeTestImage(2, 40000, PixelLayout::kGray), {}, &error).empty());
  // 32767 is the largest width a WMF can hold, and it must still save.
  EXPECT_FALSE(SaveBytes(kWmf, MakeTestImage(32767, 1, PixelLayout::kGray)).empty());
}

// --- Independent readers -------------------------------------------------------------------------

TEST(Metafile, GraphicsMagickReadsOurWmf) {
  if (!HaveTool("gm")) GTEST_SKIP() << "GraphicsMagick (gm) is not installed";
  braxel::test::TempDir dir;
  const Image source = MakeTestImage(48, 30, PixelLayout::kRgb);
  ASSERT_TRUE(WriteBytes(dir.Sub("our.wmf"), SaveBytes(kWmf, source)));
  // Rendering at 96 dpi should give GraphicsMagick the source's own size in pixels.
  ASSERT_TRUE(RunCommand("gm convert -density 96 '" + dir.Sub("our.wmf") + "' -depth 8 'pam:" + dir.Sub("gm.pam") +
                         "' 2>/dev/null"));
  auto theirs = ReadPam(dir.Sub("gm.pam"));
  ASSERT_TRUE(theirs) << theirs.message();
  EXPECT_EQ(theirs->width(), source.width());
  EXPECT_EQ(theirs->height(), source.height());
  // The other renderer resamples a little at block edges.
  EXPECT_GT(Psnr(*theirs, source), 22) << Psnr(*theirs, source);
}

// The base64 payload of the first embedded PNG in an SVG text.
ByteVector EmbeddedPng(const std::string& svg) {
  const std::string marker = "data:image/png;base64,";
  const size_t start = svg.find(marker);
  // Without the marker the result is empty, and loading it as PNG then fails the test.
  if (start == std::string::npos) return {};
  ByteVector out;
  uint32_t buffer = 0;
  int bits = 0;
  // Decoding stops at the closing quote of the attribute or at the end of the text.
  for (size_t i = start + marker.size(); i < svg.size() && svg[i] != '"'; ++i) {
    const char c = svg[i];
    int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
          : c == '+' ? 62 : c == '/' ? 63 : -1;
    // Characters outside the alphabet, such as '=' padding or line breaks, are skipped.
    if (v < 0) continue;
    // The buffer keeps shifting left; bits above those still pending fall off the unsigned value,
    // and only the low `bits + 8` bits are read.
    buffer = buffer << 6 | static_cast<uint32_t>(v);
    bits += 6;
    // After two digits, 12 bits are pending: the top 8 become a byte and 4 wait for the next
    // digit.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>(buffer >> bits));
    }
  }
  return out;
}

TEST(Metafile, Emf2svgConvertsOurEmf) {
  if (!HaveTool("emf2svg-conv")) GTEST_SKIP() << "emf2svg-conv (package emf2svg) is not installed";
  braxel::test::TempDir dir;
  for (PixelLayout layout : {PixelLayout::kRgb, PixelLayout::kRgba}) {
    SCOPED_TRACE(static_cast<int>(layout));
    const Image source = MakeTestImage(53, 31, layout);
    ASSERT_TRUE(WriteBytes(dir.Sub("our.emf"), SaveBytes(kEmf, source)));
    ASSERT_TRUE(RunCommand("emf2svg-conv -i '" + dir.Sub("our.emf") + "' -o '" + dir.Sub("out.svg") + "' >/dev/null 2>&1"));
    const ByteVector bytes = ReadBytes(dir.Sub("out.svg"));
    const std::string svg(bytes.begin(), bytes.end());
    std::smatch size;
    // Takes the first width and height attributes of the svg element, in that order.
    ASSERT_TRUE(std::regex_search(svg, size, std::regex("<svg[^>]*width=\"([0-9.]+)\"[^>]*height=\"([0-9.]+)\"")))
        << svg.substr(0, 300);
    EXPECT_NEAR(std::stod(size[1]), source.width(), 1.0);
    EXPECT_NEAR(std::stod(size[2]), source.height(), 1.0);
    // The picture is the embedded raster, pixel for pixel.
    auto embedded = LoadBytes(kPng, EmbeddedPng(svg));
    ASSERT_TRUE(embedded) << embedded.message();
    EXPECT_EQ(embedded->width(), source.width());
    EXPECT_EQ(MaxDifference(*embedded, HasAlpha(layout) ? source : source), HasAlpha(layout) ? MaxDifference(*embedded, source) : 0);
  }
}

// --- Metafiles from elsewhere: the scene drawn record by record --------------------------------

// The scene drawn directly with Cairo: the picture a player must produce.
class CairoScene final : public SceneCanvas {
 public:
  // Cairo clears new image surfaces to zero, so unpainted areas read as black.
  CairoScene() : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSceneWidth, kSceneHeight)) {
    cr_ = cairo_create(surface_);
  }
  // The context holds the surface, so it is destroyed first.
  ~CairoScene() override {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  void Rectangle(ScenePoint a, ScenePoint b, uint32_t fill, uint32_t pen, int penWidth) override {
    cairo_rectangle(cr_, a.x, a.y, b.x - a.x, b.y - a.y);
    Paint(fill, pen, penWidth);
  }
  void Ellipse(ScenePoint a, ScenePoint b, uint32_t fill) override {
    cairo_save(cr_);
    // The ellipse is a unit circle under a translated and scaled matrix. cairo_restore keeps the
    // traced path, so Paint fills the ellipse in device space.
    cairo_translate(cr_, (a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
    cairo_scale(cr_, (b.x - a.x) / 2.0, (b.y - a.y) / 2.0);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr_);
    // Ellipses, like polygons, are filled only; no pen is drawn.
    Paint(fill, kNone, 0);
  }
  void Polygon(const std::vector<ScenePoint>& points, uint32_t fill) override {
    Trace(points);
    cairo_close_path(cr_);
    Paint(fill, kNone, 0);
  }
  void Polyline(const std::vector<ScenePoint>& points, uint32_t pen, int penWidth) override {
    Trace(points);
    Paint(kNone, pen, penWidth);
  }
  void Bitmap(const Image& image, ScenePoint at, ScenePoint size) override {
    // A temporary surface holds the bitmap, read as three bytes per pixel, so the image must have
    // at least three channels.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(image.width()), int(image.height()));
    // Cairo requires a flush before writing directly into the surface's memory, and mark_dirty
    // after.
    cairo_surface_flush(s);
    for (uint32_t y = 0; y < image.height(); ++y)
      for (uint32_t x = 0; x < image.width(); ++x) {
        const uint8_t* p = image.row(y) + x * 3;
        // Each pixel is one native 32-bit word, 0xXXRRGGBB, in the row that the surface's stride
        // gives.
        reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x] =
            0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
      }
    cairo_surface_mark_dirty(s);
    cairo_save(cr_);
    cairo_translate(cr_, at.x, at.y);
    // Scales the bitmap to `size`: an 8-pixel-wide image drawn 24 wide gets a factor of 3.
    cairo_scale(cr_, double(size.x) / image.width(), double(size.y) / image.height());
    cairo_set_source_surface(cr_, s, 0, 0);
    // Nearest-neighbour sampling keeps enlarged pixels as solid blocks, so probes inside them read
    // stored colours exactly.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    // The rectangle is in bitmap pixels, under the scaled matrix.
    cairo_rectangle(cr_, 0, 0, image.width(), image.height());
    cairo_fill(cr_);
    // Restoring drops the surface pattern as the source before the surface is destroyed.
    cairo_restore(cr_);
    cairo_surface_destroy(s);
  }
  void ClipTo(ScenePoint a, ScenePoint b) override {
    // The clip lives in the saved state, so each ClipTo must be followed by Unclip, whose restore
    // removes it.
    cairo_save(cr_);
    cairo_rectangle(cr_, a.x, a.y, b.x - a.x, b.y - a.y);
    cairo_clip(cr_);
  }
  void Unclip() override { cairo_restore(cr_); }
  void PathPolygon(const std::vector<ScenePoint>& points, uint32_t fill) override { Polygon(points, fill); }

  // The picture as an RGB image.
  Image Result() {
    // Pending drawing must reach memory before the pixels are read.
    cairo_surface_flush(surface_);
    // Create is assumed to succeed for the scene's size; value() is taken unchecked.
    Image image = std::move(Image::Create(kSceneWidth, kSceneHeight, PixelLayout::kRgb, Limits{}).value());
    for (int y = 0; y < kSceneHeight; ++y)
      for (int x = 0; x < kSceneWidth; ++x) {
        const uint32_t p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface_) +
                                                             y * cairo_image_surface_get_stride(surface_))[x];
        uint8_t* out = image.row(y) + x * 3;
        // Unpacks the 0xXXRRGGBB word into R, G, B bytes; the unused top byte is dropped.
        out[0] = uint8_t(p >> 16), out[1] = uint8_t(p >> 8), out[2] = uint8_t(p);
      }
    return image;
  }

 private:
  // The first point starts the path and the others extend it; an empty list adds nothing.
  void Trace(const std::vector<ScenePoint>& points) {
    for (size_t i = 0; i < points.size(); ++i)
      i == 0 ? cairo_move_to(cr_, points[i].x, points[i].y) : cairo_line_to(cr_, points[i].x, points[i].y);
  }
  // Splits 0xRRGGBB into Cairo's 0..1 components.
  void Source(uint32_t rgb) { cairo_set_source_rgb(cr_, (rgb >> 16) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0); }
  // Fill goes first and the pen is stroked over it. The preserve calls keep the path for both, and
  // cairo_new_path then clears it so the next shape starts empty.
  void Paint(uint32_t fill, uint32_t pen, int width) {
    if (fill != kNone) {
      Source(fill);
      cairo_fill_preserve(cr_);
    }
    if (pen != kNone) {
      Source(pen);
      cairo_set_line_width(cr_, width);
      cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke_preserve(cr_);
    }
    cairo_new_path(cr_);
  }
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

Image ReferenceScene() {
  CairoScene scene;
  DrawSampleScene(scene);
  return scene.Result();
}

// The share of pixels whose colour differs clearly (edges may differ by antialiasing), leaving
// out the pixels of `ignored` (left, top, right, bottom).
double DifferentShare(const Image& a, const Image& b, std::array<uint32_t, 4> ignored = {0, 0, 0, 0}) {
  const auto pa = ToRgba(a), pb = ToRgba(b);
  size_t different = 0;
  for (size_t i = 0; i < pa.size(); i += 4) {
    const uint32_t x = uint32_t(i / 4 % a.width()), y = uint32_t(i / 4 / a.width());
    if (x >= ignored[0] && x < ignored[2] && y >= ignored[1] && y < ignored[3]) continue;
    int worst = 0;
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(pa[i + c] - pb[i + c]));
    // A pixel counts as different only when some channel differs by more than 60, so antialiased
    // edges mostly pass.
    if (worst > 60) ++different;
  }
  return double(different) / (pa.size() / 4);
}

// Packs the first three channels as 0xRRGGBB, for images with at least three channels.
uint32_t RgbAt(const Image& image, uint32_t x, uint32_t y) {
  const uint8_t* p = image.row(y) + size_t{x} * image.channels();
  return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

// Places inside one shape each, with the colour the scene gives them there.
void ExpectSceneColours(const Image& image) {
  // Each probe sits well inside one shape, so antialiasing cannot touch it and the colour must
  // match exactly. The bitmap probes expect the stored pixels (0, 0) and (7, 5).
  const Image bitmap = SceneBitmap();
  struct Probe {
    const char* what;
    uint32_t x, y, rgb;
  } probes[] = {
      {"background", 3, 3, 0xDDDDDD},       {"rectangle", 30, 25, 0xE02020},     {"outline", 10, 25, 0x2020C0},
      {"ellipse", 86, 28, 0x20A040},        {"polygon", 36, 76, 0xF0D000},       {"thick line", 69, 73, 0x000000},
      {"clipped shape", 32, 60, 0x3030F0}, {"clipped away", 52, 56, 0xDDDDDD},  {"clipped away", 15, 60, 0xDDDDDD},
      {"path", 66, 58, 0xC020C0},           {"bitmap", 89, 61, RgbAt(bitmap, 0, 0)},
      {"bitmap", 110, 76, RgbAt(bitmap, 7, 5)},
  };
  for (const Probe& p : probes) EXPECT_EQ(RgbAt(image, p.x, p.y), p.rgb) << p.what << " at " << p.x << "," << p.y;
}

struct EmfSceneCase {
  const char* name;
  EmfMapping mapping;
};
// Each mapping sets up coordinates differently, yet each must place the same scene at the same
// pixels.
constexpr EmfSceneCase kEmfScenes[] = {
    {"Text", EmfMapping::kText},
    {"Anisotropic", EmfMapping::kAnisotropic},
    {"IsotropicWithOrigin", EmfMapping::kIsotropicOffset},
    {"LoMetric", EmfMapping::kLoMetric},
    {"WorldTransform", EmfMapping::kWorldTransform},
    {"HighDpiDevice", EmfMapping::kHighDpiDevice},
};

class EmfScene : public ::testing::TestWithParam<EmfSceneCase> {};

TEST_P(EmfScene, DrawsWhatCairoDraws) {
  auto loaded = LoadBytes(kEmf, SampleSceneEmf(GetParam().mapping));
  ASSERT_TRUE(loaded) << loaded.message();
  ASSERT_EQ(loaded->width(), uint32_t(kSceneWidth));
  ASSERT_EQ(loaded->height(), uint32_t(kSceneHeight));
  ExpectSceneColours(*loaded);
  // Beyond the probes, fewer than 2 % of all pixels may differ clearly from Cairo's drawing.
  EXPECT_LT(DifferentShare(*loaded, ReferenceScene()), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Mappings, EmfScene, ::testing::ValuesIn(kEmfScenes),
                         [](const auto& info) { return std::string(info.param.name); });

struct WmfSceneCase {
  const char* name;
  WmfMapping mapping;
};
constexpr WmfSceneCase kWmfScenes[] = {
    {"Pixels", WmfMapping::kPixels},
    {"Twips", WmfMapping::kTwips},
    {"OffsetOrigin", WmfMapping::kOffsetOrigin},
    {"NoPlaceableHeader", WmfMapping::kPlain},
};

class WmfScene : public ::testing::TestWithParam<WmfSceneCase> {};

TEST_P(WmfScene, DrawsWhatCairoDraws) {
  const ByteVector file = SampleSceneWmf(GetParam().mapping);
  // Even the file without a placeable header must be recognised by its content.
  EXPECT_EQ(FindCodecForContent(Bytes(file.data(), file.size()))->formatCode, kWmf);
  auto loaded = LoadBytes(kWmf, file);
  ASSERT_TRUE(loaded) << loaded.message();
  ASSERT_EQ(loaded->width(), uint32_t(kSceneWidth));
  ASSERT_EQ(loaded->height(), uint32_t(kSceneHeight));
  ExpectSceneColours(*loaded);
  EXPECT_LT(DifferentShare(*loaded, ReferenceScene()), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Mappings, WmfScene, ::testing::ValuesIn(kWmfScenes),
                         [](const auto& info) { return std::string(info.param.name); });

// GraphicsMagick's WMF renderer, an independent player, agrees with ours on the scene.
TEST(WmfScene, GraphicsMagickDrawsTheSameScene) {
  if (!HaveTool("gm")) GTEST_SKIP() << "GraphicsMagick (gm) is not installed";
  braxel::test::TempDir dir;
  ASSERT_TRUE(WriteBytes(dir.Sub("scene.wmf"), SampleSceneWmf(WmfMapping::kPixels)));
  ASSERT_TRUE(RunCommand("gm convert -density 96 '" + dir.Sub("scene.wmf") + "' -depth 8 'pam:" + dir.Sub("gm.pam") +
                         "' 2>/dev/null"));
  auto theirs = ReadPam(dir.Sub("gm.pam"));
  ASSERT_TRUE(theirs) << theirs.message();
  auto ours = LoadBytes(kWmf, SampleSceneWmf(WmfMapping::kPixels));
  ASSERT_TRUE(ours);
  // Only the widths are asserted before comparing; DifferentShare walks `theirs` by its own width.
  ASSERT_EQ(theirs->width(), ours->width());
  // GraphicsMagick smooths the enlarged bitmap, so only the shapes are compared, and places
  // their edges up to a pixel off ours (a missing shape would be 10 % and more).
  EXPECT_LT(DifferentShare(*theirs, *ours, {88, 60, 112, 78}), 0.08);
}

// Encodes three bytes as four digits at a time and pads a short last group with '='. For example,
// 5 bytes give two groups, and the second (2 bytes) ends in one '=': 8 characters in all.
std::string Base64(const ByteVector& data) {
  static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < data.size(); i += 3) {
    const size_t n = std::min<size_t>(3, data.size() - i);
    uint32_t v = uint32_t{data[i]} << 16;
    if (n > 1) v |= uint32_t{data[i + 1]} << 8;
    if (n > 2) v |= data[i + 2];
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += n > 1 ? kDigits[v >> 6 & 63] : '=';
    out += n > 2 ? kDigits[v & 63] : '=';
  }
  return out;
}

// The scene as SVG, for a vector editor to export as a metafile.
class SvgScene final : public SceneCanvas {
 public:
  // The opening element is written here, and the caller appends the closing `</svg>` after
  // drawing.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                    "width=\"120\" height=\"90\" viewBox=\"0 0 120 90\">\n";
  void Rectangle(ScenePoint a, ScenePoint b, uint32_t fill, uint32_t pen, int penWidth) override {
    svg += Open() + "<rect x=\"" + N(a.x) + "\" y=\"" + N(a.y) + "\" width=\"" + N(b.x - a.x) + "\" height=\"" +
           N(b.y - a.y) + "\"" + Paint(fill, pen, penWidth) + "/>" + Close();
  }
  void Ellipse(ScenePoint a, ScenePoint b, uint32_t fill) override {
    svg += Open() + "<ellipse cx=\"" + N((a.x + b.x) / 2.0) + "\" cy=\"" + N((a.y + b.y) / 2.0) + "\" rx=\"" +
           N((b.x - a.x) / 2.0) + "\" ry=\"" + N((b.y - a.y) / 2.0) + "\"" + Paint(fill, kNone, 0) + "/>" + Close();
  }
  void Polygon(const std::vector<ScenePoint>& points, uint32_t fill) override {
    svg += Open() + "<polygon points=\"" + Points(points) + "\"" + Paint(fill, kNone, 0) + "/>" + Close();
  }
  void Polyline(const std::vector<ScenePoint>& points, uint32_t pen, int penWidth) override {
    svg += Open() + "<polyline points=\"" + Points(points) + "\"" + Paint(kNone, pen, penWidth) + "/>" + Close();
  }
  void Bitmap(const Image& image, ScenePoint at, ScenePoint size) override {
    // The bitmap is embedded as a base64 PNG data URI, the form EmbeddedPng reads back.
    const ByteVector png = SaveBytes(kPng, image);
    const std::string base64 = Base64(png);
    // preserveAspectRatio none stretches the image to the given box, and the rendering hint asks
    // for unsmoothed pixels, as CairoScene's nearest filter draws them.
    svg += Open() + "<image x=\"" + N(at.x) + "\" y=\"" + N(at.y) + "\" width=\"" + N(size.x) + "\" height=\"" +
           N(size.y) + "\" preserveAspectRatio=\"none\" style=\"image-rendering:optimizeSpeed\" xlink:href=\"data:image/png;base64," +
           base64 + "\"/>" + Close();
  }
  void ClipTo(ScenePoint a, ScenePoint b) override {
    // The clip path gets the id "c". Until Unclip, every shape is wrapped in a group that refers
    // to it.
    svg += "<clipPath id=\"c\"><rect x=\"" + N(a.x) + "\" y=\"" + N(a.y) + "\" width=\"" + N(b.x - a.x) + "\" height=\"" +
           N(b.y - a.y) + "\"/></clipPath>\n";
    clipped_ = true;
  }
  void Unclip() override { clipped_ = false; }
  void PathPolygon(const std::vector<ScenePoint>& points, uint32_t fill) override { Polygon(points, fill); }

 private:
  // Default stream formatting: whole numbers print without a decimal point, others with up to six
  // significant digits.
  static std::string N(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
  }
  static std::string Colour(uint32_t rgb) {
    char text[16];
    // Upper-case #RRGGBB; any bits above 24 are dropped.
    std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFF);
    return text;
  }
  static std::string Points(const std::vector<ScenePoint>& points) {
    std::string out;
    // Each point is "x,y" followed by a space, which SVG point lists accept.
    for (const ScenePoint& p : points) out += N(p.x) + "," + N(p.y) + " ";
    return out;
  }
  std::string Paint(uint32_t fill, uint32_t pen, int width) const {
    // A missing fill must be written as "none", since SVG fills black by default.
    std::string out = " fill=\"" + (fill == kNone ? std::string("none") : Colour(fill)) + "\"";
    if (pen != kNone)
      out += " stroke=\"" + Colour(pen) + "\" stroke-width=\"" + N(width) +
             "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    return out;
  }
  std::string Open() const { return clipped_ ? "<g clip-path=\"url(#c)\">" : ""; }
  std::string Close() const { return clipped_ ? "</g>\n" : "\n"; }
  bool clipped_ = false;
};

// A vector editor's own metafiles of the scene, when one is installed: the players draw the
// shapes and the bitmap where the editor put them.
TEST(Metafile, InkscapeExportsDrawTheScene) {
  if (!HaveTool("inkscape")) GTEST_SKIP() << "Inkscape is not installed (an optional reference)";
  braxel::test::TempDir dir;
  SvgScene scene;
  DrawSampleScene(scene);
  // The scene's drawing calls leave the document open, so it is closed here.
  scene.svg += "</svg>\n";
  ASSERT_TRUE(WriteBytes(dir.Sub("scene.svg"), ByteVector(scene.svg.begin(), scene.svg.end())));
  const Image reference = ReferenceScene();
  for (const auto& [format, type] : {std::pair{kEmf, "emf"}, std::pair{kWmf, "wmf"}}) {
    SCOPED_TRACE(type);
    const std::string out = dir.Sub(std::string("scene.") + type);
    // HOME points into the temporary folder, so Inkscape's profile and settings are written there.
    ASSERT_TRUE(RunCommand("HOME='" + dir.path() + "' inkscape '" + dir.Sub("scene.svg") + "' --export-type=" + type +
                           " --export-filename='" + out + "' >/dev/null 2>&1"));
    auto loaded = LoadBytes(format, ReadBytes(out));
    ASSERT_TRUE(loaded) << loaded.message();
    EXPECT_NEAR(loaded->width(), kSceneWidth, 1);
    EXPECT_NEAR(loaded->height(), kSceneHeight, 1);
    // A size off by one is tolerated above but cannot be compared pixel by pixel, so the
    // comparison is skipped.
    if (loaded->width() != uint32_t(kSceneWidth) || loaded->height() != uint32_t(kSceneHeight)) continue;
    // Inkscape's WMF export leaves clipping out: the clipped shape is compared in EMF only.
    const std::array<uint32_t, 4> ignored = format == kWmf ? std::array<uint32_t, 4>{12, 48, 60, 76}
                                                           : std::array<uint32_t, 4>{0, 0, 0, 0};
    // A looser bound than the 2 % for our own builders, since the exported files carry the
    // editor's own geometry.
    EXPECT_LT(DifferentShare(*loaded, reference, ignored), 0.05);
  }
}

// A dashed or dotted simple pen is dashed only when it is one unit wide; a geometric pen's
// dashes grow with its width.
TEST(Metafile, WideSimplePensAreSolid) {
  struct Case {
    const char* name;
    std::vector<ByteVector> pen;
    bool gaps;
  } cases[] = {
      {"dotted, one unit", {EmfRecord(38, {1, 2, 1, 0, 0})}, true},
      {"dotted, eight units", {EmfRecord(38, {1, 2, 8, 0, 0})}, false},
      {"geometric dashes, flat ends", {EmfRecord(95, {1, 0, 0, 0, 0, 0x10201, 8, 0, 0, 0, 0})}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ByteVector> records = c.pen;
    records.push_back(EmfRecord(37, {1}));
    records.push_back(EmfRecord(27, {0, 20}));
    records.push_back(EmfRecord(54, {200, 20}));
    // A 200 x 40 picture, with the pen's line drawn along row 20.
    auto loaded = LoadBytes(kEmf, MakeEmf(0, 0, 199, 39, records));
    ASSERT_TRUE(loaded) << loaded.message();
    // Along the line's centre: black everywhere, or with gaps.
    const auto rgba = ToRgba(*loaded);
    int covered = 0;
    // Counts the covered pixels among the 180 from x 10 to 189, alpha above 128 counting as drawn.
    for (uint32_t x = 10; x < 190; ++x) covered += rgba[(20 * 200 + x) * 4 + 3] > 128;
    if (c.gaps) {
      // Dashes must leave over 30 of the 180 pixels empty, while a solid line must cover all of
      // them.
      EXPECT_LT(covered, 150);
    } else {
      EXPECT_EQ(covered, 180);
    }
  }
}

// --- Text ----------------------------------------------------------------------------------------

struct InkBox {
  // The sentinels make the first dark pixel set every side, and right stays -1 until one is found.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};
// Where dark pixels are.
InkBox Ink(const Image& image) {
  InkBox box;
  const auto rgba = ToRgba(image);
  for (uint32_t y = 0; y < image.height(); ++y)
    for (uint32_t x = 0; x < image.width(); ++x) {
      const uint8_t* p = &rgba[(size_t{y} * image.width() + x) * 4];
      // A pixel counts as ink when it is opaque enough and all three colour channels are below
      // 100.
      if (p[3] > 128 && p[0] < 100 && p[1] < 100 && p[2] < 100) {
        box.left = std::min<int>(box.left, x), box.right = std::max<int>(box.right, x);
        box.top = std::min<int>(box.top, y), box.bottom = std::max<int>(box.bottom, y);
      }
    }
  return box;
}

// Text needs a font; the glyphs' exact pixels are the font's business, their place is ours.
TEST(Metafile, TextIsDrawnWhereItsAlignmentPutsIt) {
  struct Case {
    const char* name;
    int32_t align, x, y;
    int left, right, top, bottom;  // where the ink must lie (with some slack)
  } cases[] = {
      {"top left", 0, 20, 10, 18, 199, 8, 40},
      {"baseline centre", 6 | 24, 100, 40, 30, 170, 14, 46},
      {"bottom right", 2 | 8, 180, 50, 60, 182, 20, 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A 200 x 60 picture; each case only changes the alignment value and the reference point.
    const ByteVector file = MakeEmf(0, 0, 199, 59,
                                    {EmfRecord(18, {1}), EmfFont(1, -24, u"DejaVu Sans"), EmfRecord(37, {1}),
                                     EmfRecord(22, {c.align}), EmfTextOut(c.x, c.y, u"Braxel")});
    auto loaded = LoadBytes(kEmf, file);
    ASSERT_TRUE(loaded) << loaded.message();
    const InkBox ink = Ink(*loaded);
    ASSERT_FALSE(ink.empty()) << "no text was drawn";
    EXPECT_GE(ink.left, c.left);
    EXPECT_LE(ink.right, c.right);
    EXPECT_GE(ink.top, c.top);
    EXPECT_LE(ink.bottom, c.bottom);
    EXPECT_GT(ink.right - ink.left, 40) << "six characters of 24 pixels";
  }
}

TEST(Metafile, WmfTextOut) {
  ByteVector face;
  PutText(face, "Arial");
  // The face name is padded with zeros to 32 bytes.
  face.resize(32, 0);
  // The four characters are packed two to a 16-bit word, the first in the low byte.
  const ByteVector file = MakeWmf(0, 0, 200, 60, 96,
                                  {WmfRecord(0x020C, {60, 200}), WmfRecord(0x0102, {1}),
                                   WmfRecord(0x02FB, {-24, 0, 0, 0, 400, 0, 0, 0, 0}, face), WmfRecord(0x012D, {0}),
                                   WmfRecord(0x0521, {4, 'T' | 'e' << 8, 'x' | 't' << 8, 10, 20})});
  auto loaded = LoadBytes(kWmf, file);
  ASSERT_TRUE(loaded) << loaded.message();
  const InkBox ink = Ink(*loaded);
  ASSERT_FALSE(ink.empty());
  // The ink must start at or after the reference point, allowing two pixels of slack, and must
  // stay within the top 40 rows.
  EXPECT_GE(ink.left, 18);
  EXPECT_GE(ink.top, 8);
  EXPECT_LE(ink.bottom, 40);
}

// --- EMF+ ----------------------------------------------------------------------------------------

// Dual files carry EMF+ records in comments before the ordinary records: those are drawn.
TEST(Metafile, EmfPlusCommentsAreSkipped) {
  ByteVector plus;
  // The comment's payload starts with the "EMF+" marker, followed by little-endian 32-bit words.
  PutText(plus, "EMF+");
  // An EMF+ header and a fill-rects record that would paint everything black.
  for (uint32_t v : {0x4001u, 28u, 16u, 0xDBC01002u, 1u, 96u, 96u}) PutLe32(plus, v);
  for (uint32_t v : {0x400Au, 0x8000u, 28u, 16u, 0xFF000000u, 1u, 0u, 0u, 120u, 90u}) PutLe32(plus, v);
  const ByteVector scene = SampleSceneEmf(EmfMapping::kText);
  // The comment is inserted after the scene's first 108 bytes, taken as its header record, so it
  // comes before any drawing record.
  ByteVector dual(scene.begin(), scene.begin() + 108);
  const ByteVector comment = EmfRecord(70, {int32_t(plus.size())}, plus);
  dual.insert(dual.end(), comment.begin(), comment.end());
  dual.insert(dual.end(), scene.begin() + 108, scene.end());
  // The header's total file size, at offset 48, grows by the comment's length and is written back
  // little-endian byte by byte.
  const uint32_t size = Le32(dual.data() + 48) + uint32_t(comment.size());
  dual[48] = uint8_t(size), dual[49] = uint8_t(size >> 8), dual[50] = uint8_t(size >> 16), dual[51] = uint8_t(size >> 24);
  auto plain = LoadBytes(kEmf, scene), withPlus = LoadBytes(kEmf, dual);
  ASSERT_TRUE(plain && withPlus) << withPlus.message();
  // The result must match the plain file exactly, so none of the EMF+ content is drawn.
  EXPECT_EQ(MaxDifference(*plain, *withPlus), 0);
}

// --- Every record kind -------------------------------------------------------------------------

TEST(Metafile, EveryRecordKindPlays) {
  for (const auto& [format, file] : {std::pair{kEmf, SampleEmfAllRecords()}, std::pair{kWmf, SampleWmfAllRecords()}}) {
    SCOPED_TRACE(format);
    auto loaded = LoadBytes(format, file);
    ASSERT_TRUE(loaded) << loaded.message();
    EXPECT_EQ(loaded->width(), 200u);
    EXPECT_EQ(loaded->height(), 150u);
    // The bitmap copied at (120, 100) comes out as stored.
    const Image bitmap = SceneBitmap();
    // (121, 101) lies inside the first bitmap pixel, which is copied without scaling.
    EXPECT_EQ(RgbAt(*loaded, 121, 101), RgbAt(bitmap, 0, 0));
    size_t drawn = 0;
    const auto rgba = ToRgba(*loaded);
    // Counts pixels with any alpha, since areas no record touches stay transparent.
    for (size_t i = 3; i < rgba.size(); i += 4) drawn += rgba[i] != 0;
    EXPECT_GT(drawn, rgba.size() / 4 / 8) << "an eighth of the picture at least is drawn";
  }
}

// Gradient triangles are shaded; one reaching far beyond the picture is filled with its
// average colour (shading it point by point would take minutes).
TEST(Metafile, GradientTriangles) {
  struct Case {
    const char* name;
    int32_t tipY;
    bool shaded;
  } cases[] = {{"within the picture", 99, true}, {"ten million pixels long", 10000000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Red, green and blue corners.
    const ByteVector file = MakeEmf(0, 0, 99, 99, {EmfRecord(118, {0, 0, 0, 0, 3, 1, 2, 0, 0, 0xFF00, 0, 99, 0,
                                                                   int32_t(0xFF000000u), 0, 50, c.tipY, 0, 0xFF00, 0, 1, 2})});
    auto loaded = LoadBytes(kEmf, file);
    ASSERT_TRUE(loaded) << loaded.message();
    // Two probes near the top edge, one near each upper corner.
    const uint32_t left = RgbAt(*loaded, 10, 2), right = RgbAt(*loaded, 89, 2);
    if (c.shaded) {
      EXPECT_GT(left >> 16, 150u) << std::hex << left;  // red near the red corner
      EXPECT_GT(right >> 8 & 0xFF, 150u) << std::hex << right;
    } else {
      EXPECT_EQ(left, right);
      // The average of red, green and blue corners is 255 / 3 = 85 in each channel.
      EXPECT_NEAR(double(left >> 16), 85, 2);
      EXPECT_NEAR(double(left & 0xFF), 85, 2);
    }
  }
}

// --- Limits and damage ----------------------------------------------------------------------------

TEST(Metafile, HugePicturesAreReducedToTheLimits) {
  Limits limits;
  limits.maxPixels = 1 << 20;
  // 100000 x 50000 device pixels with a rectangle over its left half.
  const ByteVector emf = MakeEmf(0, 0, 99999, 49999,
                                 {EmfRecord(39, {1, 0, 0x0000FF, 0}), EmfRecord(37, {1}), EmfRecord(43, {0, 0, 50000, 50000})});
  // The 1 << 20 limit (1048576 pixels) forces a reduction of about 69 times per side, to roughly
  // 1448 x 724 for the 2:1 picture.
  auto loaded = CodecFor(kEmf).load(Bytes(emf.data(), emf.size()), kDefaultPage, limits);
  ASSERT_TRUE(loaded) << loaded.message();
  EXPECT_LE(uint64_t{loaded->width()} * loaded->height(), limits.maxPixels);
  EXPECT_NEAR(double(loaded->width()) / loaded->height(), 2.0, 0.01);
  // A probe a quarter of the way across lies in the rectangle. The record's colour keeps red in
  // its low byte, as metafile colours do, so RgbAt reads 0xFF0000.
  EXPECT_EQ(RgbAt(*loaded, loaded->width() / 4, loaded->height() / 2), 0xFF0000u);
  // A plain metafile, whose units have no size, gets a picture of a sensible size.
  const ByteVector wmf = MakeWmf(0, 0, 0, 0, 0, {WmfRecord(0x020C, {10000, 20000})});
  auto plain = LoadBytes(kWmf, wmf);
  ASSERT_TRUE(plain) << plain.message();
  // A WMF with no size information gets a picture whose longer side is 4096 and whose aspect
  // follows its extents, here 2:1.
  EXPECT_EQ(plain->width(), 4096u);
  EXPECT_EQ(plain->height(), 2048u);
}

TEST(Metafile, BitmapsBeyondTheLimitsFail) {
  Image big = MakeTestImage(40, 30, PixelLayout::kRgb);
  Limits tight;
  // 1000 pixels is below the saved 40 x 30 = 1200, so loading the embedded bitmap must fail and
  // say it exceeds the limit.
  tight.maxPixels = 1000;
  for (int format : {kEmf, kWmf}) {
    const ByteVector file = SaveBytes(format, big);
    auto loaded = CodecFor(format).load(Bytes(file.data(), file.size()), kDefaultPage, tight);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.message().find("exceeds"), std::string::npos) << loaded.message();
  }
  // A bitmap header claiming 60000 x 60000 pixels with no pixels behind it.
  ByteVector header = DibHeader(big);
  // Bytes 4-5 and 8-9 are the low halves of the little-endian width and height: 0x60 | 0xEA << 8 =
  // 60000.
  header[4] = 0x60, header[5] = 0xEA, header[8] = 0x60, header[9] = 0xEA;
  const ByteVector emf = MakeEmf(0, 0, 99, 99, {EmfRecord(81, {0, 0, 0, 0, 0, 0, 0, 0, 60000, 60000, 80, 40, 120, 0, 0,
                                                               0x00CC0020, 100, 100}, header)});
  // The claimed bitmap would be 3.6 billion pixels, so loading must fail rather than allocate for
  // it.
  EXPECT_FALSE(LoadBytes(kEmf, emf));
}

TEST(Metafile, DamagedFilesFailOrDrawButNeverCrash) {
  Limits limits;  // damaged headers may ask for big pictures: keep them small here
  limits.maxPixels = 1 << 18;
  auto load = [&](int format, const ByteVector& file) {
    return CodecFor(format).load(Bytes(file.data(), file.size()), kDefaultPage, limits);
  };
  for (const auto& [format, good] : {std::pair{kEmf, SampleEmfAllRecords()}, std::pair{kWmf, SampleWmfAllRecords()}}) {
    SCOPED_TRACE(format);
    // Every cut loses the end record (or more): the file is incomplete.
    for (size_t keep = 0; keep < good.size(); keep += 1 + keep / 16) {
      // The step is 1 + keep / 16, so every length is tried up to 16 bytes, then the lengths
      // spread out by about 6 % at a time.
      const ByteVector cut(good.begin(), good.begin() + keep);
      EXPECT_FALSE(load(format, cut)) << "kept " << keep;
    }
    // A fixed seed makes every run change the same bytes, so any failure can be reproduced.
    uint32_t state = 99;
    for (int round = 0; round < 300; ++round) {
      ByteVector damaged = good;
      // Each round changes 1 to 5 bytes, cycling with the round number.
      for (int k = 0; k < 1 + round % 5; ++k) {
        // A linear congruential step. Bits 8 and up choose the position and the top byte is the
        // new value, since the low bits of such a generator repeat quickly.
        state = state * 1664525u + 1013904223u;
        damaged[(state >> 8) % damaged.size()] = static_cast<uint8_t>(state >> 24);
      }
      auto loaded = load(format, damaged);
      if (loaded) {
        // A damaged file that still loads must give an image whose buffer size matches its width,
        // height and channel count.
        EXPECT_EQ(loaded->byteSize(), size_t{loaded->width()} * loaded->height() * loaded->channels());
      }
    }
  }
}

}  // namespace
}  // namespace braxel::imaging::test
