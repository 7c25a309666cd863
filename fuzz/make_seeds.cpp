// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed files of the fuzz targets into <folder>/<format code>/: every writer, every
// layout, a few sizes and every TIFF compression, with tags and with an ICC profile, and the
// hand-built files of the tests for what Braxel does not write (16-colour PCX, 16-bit Targa,
// byte-encoded rasters, icons, cursors, animated cursors, metafiles drawn record by record).
// scripts/run-fuzz.sh adds files made by other programs when they are installed.
#include <cstdio>
#include <string>

#include "imaging/core/codec.h"
#include "imaging/image_file.h"
#include "imaging/sample_files.h"
#include "platform/files.h"

using namespace braxel::imaging;
namespace samples = braxel::imaging::test;

static Image Pattern(uint32_t w, uint32_t h, PixelLayout layout, bool paletted) {
  Image image = std::move(Image::Create(w, h, layout, Limits{}).value());
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < image.channels(); ++c)
        image.row(y)[x * image.channels() + c] =
            static_cast<uint8_t>(paletted ? ((x / 3 + y / 2) % 4) * 60 : (x * 7 + y * 13 + c * 50));
  if (paletted && layout == PixelLayout::kRgb)
    for (uint32_t i = 0; i < 4; ++i) image.metadata.palette.push_back(0xff000000u | (i * 60) * 0x010101u);
  return image;
}

namespace {

int written = 0;

void Seed(const std::string& root, int code, const std::string& name, const samples::ByteVector& bytes) {
  const std::string folder = root + "/" + std::to_string(code);
  braxel::CreateFolderPath(folder);
  if (!bytes.empty() && samples::WriteBytes(folder + "/" + name, bytes)) ++written;
}

// The files of the formats' own tests that Braxel's writers do not make.
void HandBuiltSeeds(const std::string& root, ImageFile& writer) {
  using namespace samples;
  Seed(root, 7, "ega.pcx", MakeSixteenColourPcx(true, true));
  Seed(root, 7, "packed.pcx", MakeSixteenColourPcx(false, false));
  const uint16_t pixels[4] = {0xFC00, 0x03E0, 0x801F, 0x7FFF};
  Seed(root, 10, "16bit.tga", MakeTga16Bit(0x31, 16, pixels));
  Seed(root, 10, "15bit.tga", MakeTga16Bit(0x20, 15, pixels));
  // A byte-encoded raster of a paletted image.
  Image paletted = MakeTestImage(13, 7, PixelLayout::kRgb, 9);
  paletted.metadata.palette.assign(9, 0);
  const std::string ras = root + "/9/paletted.ras";
  if (writer.SaveImageAs(ras, 9, paletted)) Seed(root, 9, "rle.ras", ToByteEncodedRas(ReadBytes(ras)));
  Seed(root, 12, "depths.ico",
       MakeIconFile({MakeDibEntry(MakeIconImage(8, 2), 1), MakeDibEntry(MakeIconImage(8, 16), 4),
                     MakeDibEntry(MakeIconImage(8, 100), 8), MakeDibEntry(MakeIconImage(8, 300), 24),
                     MakeDibEntry(MakeIconImage(8, 300, true), 32)}));
  const ByteVector cursor = MakeIconFile({MakeDibEntry(MakeIconImage(8, 300), 32, true)}, 2);
  Seed(root, 13, "cursor.cur", cursor);
  Seed(root, 14, "sequence.ani", MakeAni({cursor, MakeIconFile({MakeDibEntry(MakeIconImage(8, 4), 4)})}, {1, 0, 1}));
  Seed(root, 14, "frames.ani", MakeAni({cursor}, {}));
  for (EmfMapping m : {EmfMapping::kText, EmfMapping::kAnisotropic, EmfMapping::kIsotropicOffset,
                       EmfMapping::kLoMetric, EmfMapping::kWorldTransform, EmfMapping::kHighDpiDevice})
    Seed(root, 5, "scene-" + std::to_string(static_cast<int>(m)) + ".emf", SampleSceneEmf(m));
  Seed(root, 5, "records.emf", SampleEmfAllRecords());
  for (WmfMapping m : {WmfMapping::kPixels, WmfMapping::kTwips, WmfMapping::kOffsetOrigin, WmfMapping::kPlain})
    Seed(root, 11, "scene-" + std::to_string(static_cast<int>(m)) + ".wmf", SampleSceneWmf(m));
  Seed(root, 11, "records.wmf", SampleWmfAllRecords());
  // Every writer once more with an ICC profile (the tags are set on the writer already).
  for (int code = 1; code <= 18; ++code) {
    const Codec* codec = FindCodecForFormat(code);
    if (!codec || !codec->save) continue;
    Image image = MakeTestImage(19, 13, PixelLayout::kRgba);
    image.metadata.iccProfile = MakeIccProfile();
    const std::string path = root + "/" + std::to_string(code) + "/icc";
    if (writer.SaveImageAs(path, code, image)) ++written;
  }
}

}  // namespace

// The seed maker is a tool built with the fuzzers' sanitizers, not a fuzz target: LeakSanitizer's
// scan at exit crashes on the dynamic TLS blocks of the codec modules it has loaded, so it is off.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  ImageFile file;
  file.SetImageTags({"t", "d", "2020-01-01", "a", "c", "m", "n"});
  for (int code = 1; code <= 18; ++code) {
    const Codec* codec = FindCodecForFormat(code);
    if (!codec || !codec->save) continue;
    const std::string folder = root + "/" + std::to_string(code);
    braxel::CreateFolderPath(folder);
    int n = 0;
    for (auto layout : {PixelLayout::kGray, PixelLayout::kGrayAlpha, PixelLayout::kRgb, PixelLayout::kRgba})
      for (bool paletted : {false, true})
        for (uint32_t size : {1u, 7u, 33u})
          for (int compression = 0; compression < (code == 3 ? 5 : 1); ++compression) {
            file.SetTiffCompression(compression);
            file.SetJpegQuality(size == 7 ? 30 : 90);
            const std::string path = folder + "/seed-" + std::to_string(n);
            Image seed = Pattern(size, size + 2, layout, paletted);
            seed.metadata.exifOrientation = 1 + n++ % 8;  // JPEG and TIFF files declare it
            if (file.SaveImageAs(path, code, seed)) ++written;
          }
  }
  HandBuiltSeeds(root, file);
  std::printf("%d seed files in %s\n", written, root.c_str());
  return written > 0 ? 0 : 1;
}
