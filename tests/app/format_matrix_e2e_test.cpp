// SPDX-License-Identifier: GPL-3.0-or-later
// Every readable format into every writable one, from the shell: braxel converts a folder that
// holds one picture of each format it reads into each format it writes. And a phone's HEIC
// photo, stored sideways with the turn in the file, becomes an upright JPEG.
#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/formats.h"
#include "imaging/core/codec.h"
#include "imaging/image_file.h"
#include "platform/files.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace braxel {
namespace {

using imaging::Image;
using imaging::ImageFile;
using imaging::PixelLayout;
namespace fs = std::filesystem;

constexpr uint32_t kWidth = 24, kHeight = 16;

// A smooth opaque picture: every format keeps it close.
Image Picture() {
  Image image = std::move(Image::Create(kWidth, kHeight, PixelLayout::kRgb, imaging::Limits{}).value());
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      uint8_t* p = image.row(y) + 3 * x;
      p[0] = static_cast<uint8_t>(40 + x * 8);
      p[1] = static_cast<uint8_t>(60 + y * 10);
      p[2] = static_cast<uint8_t>(180 - x * 3 - y * 2);
    }
  return image;
}

void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

// An icon (type 1) or cursor (type 2) file with one 32-bit entry of the picture.
std::vector<uint8_t> IconFile(const Image& image, uint16_t type) {
  std::vector<uint8_t> dib;
  PutLe32(dib, 40);
  PutLe32(dib, image.width());
  PutLe32(dib, image.height() * 2);  // colour rows and mask rows
  PutLe16(dib, 1);
  PutLe16(dib, 32);
  for (int i = 0; i < 6; ++i) PutLe32(dib, 0);
  for (uint32_t y = image.height(); y-- > 0;) {
    for (uint32_t x = 0; x < image.width(); ++x) {
      const uint8_t* p = image.row(y) + 3 * x;
      for (uint8_t sample : {p[2], p[1], p[0], uint8_t{255}}) dib.push_back(sample);
    }
  }
  const size_t maskRow = (image.width() + 31) / 32 * 4;
  dib.resize(dib.size() + maskRow * image.height(), 0);
  std::vector<uint8_t> file;
  PutLe16(file, 0);
  PutLe16(file, type);
  PutLe16(file, 1);
  file.push_back(static_cast<uint8_t>(image.width()));
  file.push_back(static_cast<uint8_t>(image.height()));
  file.push_back(0);
  file.push_back(0);
  PutLe16(file, type == 1 ? 1 : 0);   // planes, or the hot spot's x for cursors
  PutLe16(file, type == 1 ? 32 : 0);  // bits, or the hot spot's y
  PutLe32(file, static_cast<uint32_t>(dib.size()));
  PutLe32(file, 22);
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

// An animated cursor with the cursor as its one frame.
std::vector<uint8_t> AniFile(const std::vector<uint8_t>& cursor) {
  auto text = [](std::vector<uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
  };
  std::vector<uint8_t> body;
  text(body, "ACON");
  text(body, "anih");
  PutLe32(body, 36);
  for (uint32_t v : {36u, 1u, 1u, 0u, 0u, 0u, 0u, 10u, 1u}) PutLe32(body, v);
  std::vector<uint8_t> list;
  text(list, "fram");
  text(list, "icon");
  PutLe32(list, static_cast<uint32_t>(cursor.size()));
  list.insert(list.end(), cursor.begin(), cursor.end());
  if (list.size() % 2) list.push_back(0);
  text(body, "LIST");
  PutLe32(body, static_cast<uint32_t>(list.size()));
  body.insert(body.end(), list.begin(), list.end());
  std::vector<uint8_t> file;
  text(file, "RIFF");
  PutLe32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())).ok();
}

// Mean difference of the colour samples of two pictures of the same size; -1 when the sizes
// differ or a picture is missing.
double MeanDifference(const Image& a, const Image& b) {
  if (a.empty() || a.width() != b.width() || a.height() != b.height()) return -1;
  auto sample = [](const Image& im, uint32_t x, uint32_t y, int c) {
    const int n = im.channels();
    const uint8_t* p = im.row(y) + size_t{x} * n;
    return n <= 2 ? p[0] : p[c];
  };
  double sum = 0;
  for (uint32_t y = 0; y < a.height(); ++y)
    for (uint32_t x = 0; x < a.width(); ++x)
      for (int c = 0; c < 3; ++c) sum += std::abs(sample(a, x, y, c) - sample(b, x, y, c));
  return sum / (3.0 * a.width() * a.height());
}

class FormatMatrix : public test::ProgramTest {};

TEST_F(FormatMatrix, EveryReadableFormatIntoEveryWritableOne) {
  const Image picture = Picture();
  const std::string in = dir.MakeDir("in");
  std::vector<std::string> inputs;
  ImageFile writer;
  writer.SetJpegQuality(95);
  for (const ImageFormat& format : ImageFormats()) {
    const imaging::Codec* codec = imaging::FindCodecForFormat(format.code);
    if (!codec || !codec->load) continue;
    const std::string name = "from-" + std::to_string(format.code) + "." + std::string(format.extension);
    const std::string path = in + "/" + name;
    bool made = false;
    if (codec->save) {
      made = writer.SaveImageAs(path, format.code, picture);
    } else if (format.code == 12 || format.code == 13) {
      made = WriteBytes(path, IconFile(picture, static_cast<uint16_t>(format.code == 12 ? 1 : 2)));
    } else if (format.code == 14) {
      made = WriteBytes(path, AniFile(IconFile(picture, 2)));
    } else if (format.code == 17) {
      const std::string png = dir.Sub("heic-source.png");
      made = writer.SaveImageAs(png, 8, picture) &&
             std::system(("heif-enc -q 95 '" + png + "' -o '" + path + "' >/dev/null 2>&1").c_str()) == 0;
    }
    ASSERT_TRUE(made) << "no input of format " << format.code;
    inputs.push_back(name);
  }

  for (const ImageFormat& format : ImageFormats()) {
    const imaging::Codec* codec = imaging::FindCodecForFormat(format.code);
    if (!format.output || !codec || !codec->save) continue;
    SCOPED_TRACE("into format " + std::to_string(format.code));
    const std::string out = dir.Sub("out-" + std::to_string(format.code));
    const std::string extension(format.extension);
    const auto run = Run({"/S", in + "/*.*", "/T", out + "/*." + extension, "/4", "95"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& input : inputs) {
      const std::string output = out + "/" + fs::path(input).stem().string() + "." + extension;
      ImageFile reader;
      Image converted;
      ASSERT_TRUE(reader.LoadImageFile(output, converted)) << output << ": " << reader.lastError();
      // GIF reduces colours and JPEG, WebP, AVIF, HEIC and JPEG XL are lossy twice over here.
      const double difference = MeanDifference(converted, picture);
      EXPECT_GE(difference, 0) << output;
      EXPECT_LE(difference, 6.0) << output;
    }
  }
}

// A 40x20 picture with a red block at its top left and a blue one at its bottom right.
std::vector<uint8_t> MarkedRgb() {
  std::vector<uint8_t> rgb(40 * 20 * 3, 255);
  for (uint32_t y = 0; y < 20; ++y)
    for (uint32_t x = 0; x < 40; ++x) {
      uint8_t* p = rgb.data() + (y * 40 + x) * 3;
      if (x < 10 && y < 5) p[1] = p[2] = 0;
      if (x >= 30 && y >= 15) p[0] = p[1] = 0;
    }
  return rgb;
}

// A phone's HEIC photo: the pixels as the sensor saw them, a 90-degree clockwise turn in the
// file's transform and the same turn in its EXIF orientation (6).
bool WritePhoneHeic(const std::string& path) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_image* image = nullptr;
  heif_encoding_options* options = heif_encoding_options_alloc();
  heif_image_handle* handle = nullptr;
  bool ok = heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok &&
            heif_encoder_set_lossy_quality(encoder, 95).code == heif_error_Ok &&
            heif_image_create(40, 20, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code == heif_error_Ok &&
            heif_image_add_plane(image, heif_channel_interleaved, 40, 20, 8).code == heif_error_Ok;
  if (ok) {
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const std::vector<uint8_t> rgb = MarkedRgb();
    for (int y = 0; y < 20; ++y) std::memcpy(plane + y * stride, rgb.data() + y * 120, 120);
    options->image_orientation = heif_orientation_rotate_90_cw;
    // A big-endian TIFF block with Orientation = 6.
    const uint8_t exif[] = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0};
    ok = heif_context_encode_image(context, image, encoder, options, &handle).code == heif_error_Ok &&
         heif_context_add_exif_metadata(context, handle, exif, sizeof exif).code == heif_error_Ok &&
         heif_context_write_to_file(context, path.c_str()).code == heif_error_Ok;
  }
  if (handle) heif_image_handle_release(handle);
  heif_encoding_options_free(options);
  if (image) heif_image_release(image);
  if (encoder) heif_encoder_release(encoder);
  heif_context_free(context);
  return ok;
}

TEST_F(FormatMatrix, PhoneHeicBecomesAnUprightJpeg) {
  if (!heif_have_encoder_for_format(heif_compression_HEVC)) GTEST_SKIP() << "libheif has no HEVC encoder";
  const std::string heic = dir.Sub("IMG_0001.HEIC"), jpeg = dir.Sub("upright.jpg");
  ASSERT_TRUE(WritePhoneHeic(heic));
  const auto run = Run({"/S", heic, "/T", jpeg, "/4", "95"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ImageFile reader;
  Image upright;
  ASSERT_TRUE(reader.LoadImageFile(jpeg, upright)) << reader.lastError();
  ASSERT_EQ(upright.width(), 20u);
  ASSERT_EQ(upright.height(), 40u);
  // Turned clockwise once: the red block is now at the top right, the blue one at the bottom left.
  auto pixel = [&upright](uint32_t x, uint32_t y) {
    const uint8_t* p = upright.row(y) + 3 * x;
    return std::vector<int>{p[0], p[1], p[2]};
  };
  const auto red = pixel(17, 4), blue = pixel(2, 35), white = pixel(2, 4);
  EXPECT_TRUE(red[0] > 200 && red[1] < 60 && red[2] < 60) << red[0] << "," << red[1] << "," << red[2];
  EXPECT_TRUE(blue[2] > 200 && blue[0] < 60 && blue[1] < 60) << blue[0] << "," << blue[1] << "," << blue[2];
  EXPECT_TRUE(white[0] > 200 && white[1] > 200 && white[2] > 200);
}

// With auto-rotation off the stored pixels are kept, and each photo format declares the turn they
// still need where its readers look for it: the EXIF block of a WebP file, the rotation of an
// AVIF file (libavif derives it from the EXIF block), the header of a JPEG XL file.
TEST_F(FormatMatrix, KeptPixelsDeclareTheirTurn) {
  for (const char* tool : {"exiftool", "heif-convert", "djxl"})
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) GTEST_SKIP() << tool;
  const std::string photo = dir.Sub("photo.jpg");
  ImageFile file;
  file.SetJpegQuality(95);
  Image stored = std::move(Image::Create(40, 20, PixelLayout::kRgb, imaging::Limits{}).value());
  const std::vector<uint8_t> rgb = MarkedRgb();
  std::memcpy(stored.data(), rgb.data(), rgb.size());
  ASSERT_TRUE(file.SaveImageAs(photo, 1, stored));
  ASSERT_EQ(std::system(("exiftool -q -overwrite_original -n -Orientation=6 '" + photo + "'").c_str()), 0);
  const std::string settings = home + "/.config/Tarnwell, Inc/Braxel/QV_SearchHistory.INI";
  fs::create_directories(fs::path(settings).parent_path());
  ASSERT_TRUE(WriteFileAtomic(settings, "[frmMain]\nbAutoRotateByExif=FALSE\n").ok());
  Image upright;
  ASSERT_TRUE(file.LoadImageFile(photo, upright));
  ASSERT_EQ(upright.width(), 20u);

  struct Case {
    const char* extension;
    std::string check;  // prints the width a reader honouring the declaration shows
  };
  const std::string out = dir.Sub("kept");
  const Case cases[] = {
      {"webp", "exiftool -s3 -n -Orientation '" + out + ".webp'"},
      {"avif", "heif-convert '" + out + ".avif' '" + out + "-avif.png' >/dev/null && exiftool -s3 -ImageWidth '" + out + "-avif.png'"},
      {"jxl", "djxl '" + out + ".jxl' '" + out + "-jxl.png' >/dev/null 2>&1 && exiftool -s3 -ImageWidth '" + out + "-jxl.png'"},
  };
  const char* expected[] = {"6", "20", "20"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].extension);
    const std::string kept = out + "." + cases[i].extension;
    const auto run = Run({"/S", photo, "/T", kept, "/4", "100"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto shown = test::RunProgram("/bin/sh", {"-c", cases[i].check});
    EXPECT_EQ(shown.out, std::string(expected[i]) + "\n");
    // Read back with auto-rotation, the kept pixels come out upright.
    Image back;
    ASSERT_TRUE(file.LoadImageFile(kept, back)) << file.lastError();
    EXPECT_LE(MeanDifference(back, upright), 1.0);
  }
}

}  // namespace
}  // namespace braxel
