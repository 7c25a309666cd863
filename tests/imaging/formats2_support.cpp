// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the PCX, RAS, TGA, ICO/CUR/ANI and J2K codec tests.
#include "imaging/formats2_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace braxel::imaging::test {

// Looks the format up among the registered codecs. When none is found, it records a non-fatal test
// failure and returns a placeholder whose callbacks are null, so LoadBytes and SaveBytes report a
// failure instead of calling through a null pointer.
const Codec& CodecFor(int formatCode) {
  const Codec* codec = FindCodecForFormat(formatCode);
  if (!codec) {
    ADD_FAILURE() << "no codec for format " << formatCode;
    // Static, so the reference handed back stays valid after the function returns.
    static const Codec kNone{0, "none", nullptr, nullptr, nullptr, nullptr};
    return kNone;
  }
  return *codec;
}

// Always decodes under default-constructed Limits. A missing codec gives the failure "no loader".
Result<Image> LoadBytes(int formatCode, const ByteVector& file, int page) {
  const Codec& codec = CodecFor(formatCode);
  if (!codec.load) return Result<Image>::Fail("no loader");
  return codec.load(Bytes(file.data(), file.size()), page, Limits{});
}

// Creating the output file, encoding into it and committing it are checked in that order. The
// first failure puts its message in error when one is given and returns an empty vector. The bytes
// are read back from path only after Commit has succeeded, and before the temporary directory goes
// out of scope.
ByteVector SaveBytes(int formatCode, const Image& image, const SaveOptions& options, std::string* error) {
  const Codec& codec = CodecFor(formatCode);
  if (!codec.save) {
    if (error) *error = "no writer";
    return {};
  }
  braxel::test::TempDir dir;
  const std::string path = dir.Sub("out.bin");
  auto out = AtomicOutputFile::Create(path);
  if (!out) {
    if (error) *error = out.message();
    return {};
  }
  if (Status saved = codec.save(image, options, *out); !saved) {
    if (error) *error = saved.message();
    return {};
  }
  if (Status committed = out->Commit(); !committed) {
    if (error) *error = committed.message();
    return {};
  }
  return ReadBytes(path);
}

// Each pixel becomes four samples. With one or two channels the first sample is copied to R, G and
// B; otherwise the first three are taken. Alpha is the last channel when the layout has alpha,
// else 255. For example, an RGB pixel 10,20,30 gives 10,20,30,255.
std::vector<uint8_t> ToRgba(const Image& image) {
  std::vector<uint8_t> rgba;
  rgba.reserve(size_t{image.width()} * image.height() * 4);
  const int channels = image.channels();
  for (uint32_t y = 0; y < image.height(); ++y) {
    const uint8_t* row = image.row(y);
    for (uint32_t x = 0; x < image.width(); ++x) {
      const uint8_t* p = row + size_t{x} * channels;
      const bool grey = channels <= 2;
      rgba.push_back(p[0]);
      rgba.push_back(grey ? p[0] : p[1]);
      rgba.push_back(grey ? p[0] : p[2]);
      rgba.push_back(HasAlpha(image.layout()) ? p[channels - 1] : 255);
    }
  }
  return rgba;
}

// Compares after conversion to RGBA, so images of different layouts can still match, and alpha
// counts like any other sample. One sample of 200 against 195 gives 5.
int MaxDifference(const Image& a, const Image& b) {
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  const auto pa = ToRgba(a), pb = ToRgba(b);
  int worst = 0;
  for (size_t i = 0; i < pa.size(); ++i) worst = std::max(worst, std::abs(pa[i] - pb[i]));
  return worst;
}

double Psnr(const Image& a, const Image& b) {
  const auto pa = ToRgba(a), pb = ToRgba(b);
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < pa.size(); ++i) {
    // Every fourth sample is alpha and is left out of the mean square error.
    if (i % 4 == 3) continue;
    const double d = pa[i] - pb[i];
    sum += d * d;
    ++n;
  }
  // Identical RGB samples, two empty images included, give 99 rather than dividing by a zero mean
  // square error. Otherwise a mean square error of 1 gives 10 * log10(65025), about 48.1 dB.
  if (sum == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 / (sum / n));
}

bool WritePam(const std::string& path, const Image& image) {
  // Indexed by channel count, 1 to 4; index 0 is not a valid PAM depth.
  static const char* kTypes[] = {"", "GRAYSCALE", "GRAYSCALE_ALPHA", "RGB", "RGB_ALPHA"};
  std::ostringstream header;
  header << "P7\nWIDTH " << image.width() << "\nHEIGHT " << image.height() << "\nDEPTH "
         << image.channels() << "\nMAXVAL 255\nTUPLTYPE " << kTypes[image.channels()] << "\nENDHDR\n";
  std::ofstream out(path, std::ios::binary);
  out << header.str();
  // Writes the pixels as one block of byteSize bytes, so rows must lie back to back in data().
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.byteSize()));
  return static_cast<bool>(out);
}

Result<Image> ReadPam(const std::string& path) {
  const ByteVector bytes = ReadBytes(path);
  const std::string text(bytes.begin(), bytes.end());
  const size_t end = text.find("ENDHDR\n");
  if (text.rfind("P7\n", 0) != 0 || end == std::string::npos) return Result<Image>::Fail("not a PAM file");
  // The text between "P7\n" and ENDHDR is read as whitespace-separated keys. Unknown keys such as
  // TUPLTYPE skip the rest of their line.
  std::istringstream header(text.substr(3, end - 3));
  uint32_t width = 0, height = 0, depth = 0, maxval = 0;
  std::string key;
  while (header >> key) {
    if (key == "WIDTH") header >> width;
    else if (key == "HEIGHT") header >> height;
    else if (key == "DEPTH") header >> depth;
    else if (key == "MAXVAL") header >> maxval;
    else header.ignore(1 << 20, '\n');
  }
  if (depth < 1 || depth > 4 || maxval < 1 || maxval > 65535) return Result<Image>::Fail("unsupported PAM");
  // The depth is cast straight to PixelLayout, so depths 1 to 4 rely on the enumerators having
  // those numeric values, the same mapping WritePam relies on when it writes channels() as DEPTH.
  auto image = Image::Create(width, height, static_cast<PixelLayout>(depth), Limits{});
  if (!image) return image;
  const size_t samples = image->byteSize();
  const size_t sampleBytes = maxval <= 255 ? 1 : 2;
  // 7 is the length of "ENDHDR\n"; the samples start right after it.
  const size_t start = end + 7;
  if (bytes.size() < start + samples * sampleBytes) return Result<Image>::Fail("PAM file is short");
  for (size_t i = 0; i < samples; ++i) {
    // Samples above 8 bits take two bytes, most significant first.
    const uint32_t v = sampleBytes == 1 ? bytes[start + i] : (bytes[start + 2 * i] << 8 | bytes[start + 2 * i + 1]);
    // Rescales to 0..255 with rounding. With maxval 1 a sample of 1 becomes 255; with maxval 65535
    // a sample of 32768 becomes 128.
    image->data()[i] = static_cast<uint8_t>((v * 255 + maxval / 2) / maxval);
  }
  return image;
}

// Uses the shell's command -v. Its output is discarded and only the exit status counts.
bool HaveTool(const std::string& name) { return RunCommand("command -v " + name + " >/dev/null 2>&1"); }

// A command that cannot be started, or that exits nonzero, gives false.
bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

bool HaveConverter(const std::string& converter) {
  // Only the first word is the program, so for kGm this checks for gm.
  return HaveTool(converter.substr(0, converter.find(' ')));
}

Result<Image> ConverterDecode(const std::string& converter, const ByteVector& file,
                              const std::string& extension, int frame) {
  braxel::test::TempDir dir;
  const std::string input = dir.Sub("in." + extension);
  const std::string pam = dir.Sub("out.pam"), rgba = dir.Sub("out.rgba");
  if (!WriteBytes(input, file)) return Result<Image>::Fail("cannot write " + input);
  // The PAM header gives the size; the pixels come as raw RGBA, since GraphicsMagick packs
  // bilevel PAM samples into bits.
  // ImageMagick 6 keeps bottom-up Targa rows as stored and only records the orientation.
  const std::string orient = converter == kIm ? " -auto-orient" : "";
  // A frame index goes in brackets inside the quotes, the converter's syntax for picking one image
  // of a multi-image file.
  const std::string source = "'" + input + (frame >= 0 ? "[" + std::to_string(frame) + "]" : "") + "'";
  // Both runs decode the same source with the same options, so the size in the PAM header matches
  // the raw RGBA pixels.
  if (!RunCommand(converter + " " + source + orient + " -depth 8 'pam:" + pam + "' 2>/dev/null") ||
      !RunCommand(converter + " " + source + orient + " -depth 8 'rgba:" + rgba + "' 2>/dev/null"))
    return Result<Image>::Fail(converter + " could not read the file");
  const ByteVector header = ReadBytes(pam);
  // Only the first 200 bytes are scanned for WIDTH and HEIGHT, which come before ENDHDR.
  std::istringstream fields(std::string(header.begin(), header.begin() + std::min<size_t>(header.size(), 200)));
  uint32_t width = 0, height = 0;
  std::string key;
  while (fields >> key && key != "ENDHDR") {
    if (key == "WIDTH") fields >> width;
    if (key == "HEIGHT") fields >> height;
  }
  const ByteVector pixels = ReadBytes(rgba);
  auto image = Image::Create(width, height, PixelLayout::kRgba, Limits{});
  if (!image) return image;
  // A raw file whose length is not width * height * 4 is refused rather than copied.
  if (pixels.size() != image->byteSize()) return Result<Image>::Fail("unexpected RGBA size");
  std::copy(pixels.begin(), pixels.end(), image->data());
  return image;
}

ByteVector ConverterEncode(const std::string& converter, const Image& image,
                           const std::string& arguments, const std::string& extension) {
  braxel::test::TempDir dir;
  const std::string input = dir.Sub("in.pam"), output = dir.Sub("out." + extension);
  if (!WritePam(input, image)) return {};
  // The arguments sit between input and output, so they act on the image before it is written; the
  // output's extension picks the format.
  if (!RunCommand(converter + " '" + input + "' " + arguments + " '" + output + "' 2>/dev/null")) return {};
  return ReadBytes(output);
}

// fileSize only decides whether the half case is offered. Each lambda measures the file it is
// applied to.
std::vector<Damage> Truncations(size_t fileSize) {
  std::vector<Damage> cases;
  cases.push_back({"empty", [](ByteVector& f) { f.clear(); }});
  // Files of 10 bytes or fewer are left whole by this case.
  cases.push_back({"first 10 bytes", [](ByteVector& f) { f.resize(std::min<size_t>(f.size(), 10)); }});
  if (fileSize > 40)
    cases.push_back({"half", [](ByteVector& f) { f.resize(f.size() / 2); }});
  return cases;
}

}  // namespace braxel::imaging::test
