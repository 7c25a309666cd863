// SPDX-License-Identifier: GPL-3.0-or-later
// Deflate and inflate of PNG image data: zlib against libdeflate and ISA-L (igzip).
//
// Deflate: the photos given (JPEG or PNG files) are decoded, their rows Paeth-filtered as
// Braxel's PNG writer filters them (filter byte 4 before each row), and the filtered data is
// compressed into a zlib stream by every method. Inflate: the IDAT streams of the PNG files given
// are decompressed by each library. Every result is checked (inflated back, or against zlib's
// output), and the CPU time of this thread is measured, the median of --rounds runs, so that the
// figures hold on a busy machine. Usage:
//   deflate_bench [--rounds N] [--only NAME] deflate|inflate files...
// --only runs one method (for callgrind: valgrind --tool=callgrind deflate_bench --rounds 1
// --only libdeflate-1 deflate photo.jpg).
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <time.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/codecs/png/png_filter.h"
#include "imaging/image_file.h"
#include "platform/files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the CPU time this thread has used, in milliseconds. Time spent waiting, or used by other
// processes, is not counted, which keeps the figures steady on a loaded machine.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// ---- deflate methods: filtered data in, zlib stream out ----

Bytes ZlibDeflate(const Bytes& in, int level, int strategy) {
  z_stream z{};
  // Window bits 15 and memory level 8 are zlib's usual settings and give a zlib header and
  // Adler-32 trailer, the stream format of PNG's IDAT data.
  deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy);
  // deflateBound is an upper limit for the whole input, so the single Z_FINISH call below can
  // finish the stream without running out of room.
  Bytes out(deflateBound(&z, in.size()));
  z.next_in = const_cast<Bytes::value_type*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // total_out is the length of the finished stream; the rest of the bound-sized buffer is dropped.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

Bytes LibdeflateDeflate(const Bytes& in, int level) {
  // A compressor is allocated and freed within each call, so its setup cost is counted in every
  // timing.
  libdeflate_compressor* c = libdeflate_alloc_compressor(level);
  Bytes out(libdeflate_zlib_compress_bound(c, in.size()));
  // The call returns the stream length, or 0 when the stream does not fit. A 0 leaves the output
  // empty, which the round-trip check in main rejects for any non-empty input.
  out.resize(libdeflate_zlib_compress(c, in.data(), in.size(), out.data(), out.size()));
  libdeflate_free_compressor(c);
  return out;
}

Bytes IsalDeflate(const Bytes& in, int level) {
  // Work buffer size for each level, indexed by level 0 to 3. Level 0 gets 0 bytes and so runs
  // with no level buffer.
  static const uint32_t kLevelBuffer[] = {0, ISAL_DEF_LVL1_DEFAULT, ISAL_DEF_LVL2_DEFAULT, ISAL_DEF_LVL3_DEFAULT};
  isal_zstream s;
  isal_deflate_init(&s);
  std::vector<uint8_t> levelBuffer(kLevelBuffer[level]);
  s.level = static_cast<uint32_t>(level);
  s.level_buf = levelBuffer.empty() ? nullptr : levelBuffer.data();
  s.level_buf_size = static_cast<uint32_t>(levelBuffer.size());
  // IGZIP_ZLIB wraps the raw deflate data in a zlib header and trailer, so every method yields the
  // same stream format.
  s.gzip_flag = IGZIP_ZLIB;
  // With end_of_stream set and NO_FLUSH, one isal_deflate call takes the whole input and ends the
  // stream.
  s.end_of_stream = 1;
  s.flush = NO_FLUSH;
  // A fixed output allowance: for 1,000,000 input bytes it is 1,000,000 + 125,000 + 1024 =
  // 1,126,024 bytes.
  Bytes out(in.size() + in.size() / 8 + 1024);
  s.next_in = const_cast<uint8_t*>(in.data());
  s.avail_in = static_cast<uint32_t>(in.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uint32_t>(out.size());
  // A state other than ZSTATE_END means the stream was not finished, for instance when the output
  // did not fit. The empty result then fails main's check.
  if (isal_deflate(&s) != COMP_OK || s.internal_state.state != ZSTATE_END) return {};
  out.resize(s.total_out);
  return out;
}

// ---- inflate methods: zlib stream in, data of a known size out ----

Bytes ZlibInflate(const Bytes& in, size_t size) {
  Bytes out(size);
  // uncompress reads length as the room in out and writes back the number of bytes produced. Data
  // longer than size gives an error and an empty result.
  uLongf length = size;
  if (uncompress(out.data(), &length, in.data(), in.size()) != Z_OK) return {};
  out.resize(length);
  return out;
}

Bytes LibdeflateInflate(const Bytes& in, size_t size) {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  Bytes out(size);
  // Passing a place for the actual length allows the data to be shorter than the buffer; the size
  // comparison in main catches that case.
  size_t length = 0;
  const auto result = libdeflate_zlib_decompress(d, in.data(), in.size(), out.data(), out.size(), &length);
  libdeflate_free_decompressor(d);
  if (result != LIBDEFLATE_SUCCESS) return {};
  out.resize(length);
  return out;
}

Bytes IsalInflate(const Bytes& in, size_t size) {
  inflate_state s;
  isal_inflate_init(&s);
  // ISAL_ZLIB makes isal_inflate expect a zlib header and check the Adler-32 trailer.
  s.crc_flag = ISAL_ZLIB;
  Bytes out(size);
  s.next_in = const_cast<uint8_t*>(in.data());
  s.avail_in = static_cast<uint32_t>(in.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uint32_t>(out.size());
  if (isal_inflate(&s) != ISAL_DECOMP_OK) return {};
  out.resize(s.total_out);
  return out;
}

// One named row of the results table; run maps input bytes to output bytes.
struct Method {
  std::string name;
  std::function<Bytes(const Bytes&)> run;
};

std::vector<Method> DeflateMethods() {
  std::vector<Method> m;
  // This first entry is the baseline of the "Size vs today" column, because main takes its
  // reference size from the first method that runs. Z_RLE only matches the byte run directly
  // before, at distance 1.
  m.push_back({"zlib-6-rle (today)", [](const Bytes& in) { return ZlibDeflate(in, 6, Z_RLE); }});
  m.push_back({"zlib-1", [](const Bytes& in) { return ZlibDeflate(in, 1, Z_DEFAULT_STRATEGY); }});
  m.push_back({"zlib-6", [](const Bytes& in) { return ZlibDeflate(in, 6, Z_DEFAULT_STRATEGY); }});
  // Each level becomes its own row, named with the level so that --only can pick one by prefix.
  for (int level : {1, 2, 3, 4, 6, 9})
    m.push_back({"libdeflate-" + std::to_string(level), [level](const Bytes& in) { return LibdeflateDeflate(in, level); }});
  for (int level : {0, 1, 2, 3})
    m.push_back({"isal-" + std::to_string(level), [level](const Bytes& in) { return IsalDeflate(in, level); }});
  return m;
}

// The zlib stream of a PNG file (its IDAT data joined) and the size of the filtered data.
bool IdatStream(const std::string& path, Bytes& stream, size_t& filteredSize) {
  auto text = braxel::ReadFileText(path);
  if (!text) return false;
  const std::string& file = *text;
  // The 33 bytes are the 8-byte signature plus the 25-byte IHDR chunk whose fields are read below;
  // bytes 1 to 3 of the signature spell PNG.
  if (file.size() < 33 || file.compare(1, 3, "PNG") != 0) return false;
  // Reads a big-endian 32-bit value, the byte order of PNG's chunk lengths and IHDR fields.
  const auto u32 = [&](size_t at) {
    return (uint32_t(uint8_t(file[at])) << 24) | (uint32_t(uint8_t(file[at + 1])) << 16) |
           (uint32_t(uint8_t(file[at + 2])) << 8) | uint32_t(uint8_t(file[at + 3]));
  };
  // Width and height sit at 16 and 20, after the signature, the IHDR length and its type. Bit
  // depth and colour type follow at 24 and 25.
  const uint32_t width = u32(16), height = u32(20);
  const int depth = uint8_t(file[24]), colour = uint8_t(file[25]);
  // Colour type 2 is RGB, 6 is RGBA and 4 is grey with alpha. Grey and paletted images have one
  // sample per pixel.
  const int channels = colour == 2 ? 3 : colour == 6 ? 4 : colour == 4 ? 2 : 1;
  // Each row is its samples rounded up to whole bytes, plus one filter byte. 100 RGB pixels at
  // depth 8 give 2400 bits, which is 300 bytes or 301 per row. 10 one-bit grey pixels give (10 +
  // 7) / 8 = 2 bytes, or 3 per row.
  filteredSize = size_t(height) * (1 + (size_t(width) * channels * depth + 7) / 8);
  // Chunks start after the 8-byte signature. Each has a 4-byte length, a 4-byte type, the data and
  // a 4-byte CRC, so it takes 12 + length bytes in all.
  for (size_t at = 8; at + 8 <= file.size();) {
    const uint32_t length = u32(at);
    // A chunk running past the end of the file makes the whole file rejected.
    if (at + 12 + length > file.size()) return false;
    // IDAT chunks are joined in file order, because one zlib stream may be split across several of
    // them.
    if (file.compare(at + 4, 4, "IDAT") == 0) stream.insert(stream.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
    at += 12 + length;
  }
  // A file with no IDAT data is rejected.
  return !stream.empty();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // Takes the middle element after sorting. With an even count this is the upper of the two middle
  // values, such as index 2 of four.
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  std::string only, mode;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A value that atoi cannot read gives 0, which is raised to 1 round.
    if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
    else if (mode.empty()) mode = a;
    else files.push_back(a);
  }
  if ((mode != "deflate" && mode != "inflate") || files.empty()) {
    std::fprintf(stderr, "usage: deflate_bench [--rounds N] [--only NAME] deflate|inflate files...\n");
    return 2;
  }

  if (mode == "deflate") {
    std::vector<Bytes> inputs;
    for (const std::string& path : files) {
      braxel::imaging::ImageFile file;
      braxel::imaging::Image image;
      if (!file.LoadImageFile(path, image)) {
        std::fprintf(stderr, "cannot load %s\n", path.c_str());
        return 1;
      }
      inputs.push_back(braxel::imaging::PaethFilteredRows(image));
    }
    size_t raw = 0;
    for (const Bytes& in : inputs) raw += in.size();
    std::printf("%zu images, %.1f MB of filtered rows, %d rounds (median CPU time)\n\n", inputs.size(), raw / 1e6,
                rounds);
    std::printf("| Method | CPU ms | MB/s | Output MB | Size vs today |\n|---|---:|---:|---:|---:|\n");
    double todaySize = 0;
    for (const Method& method : DeflateMethods()) {
      // rfind at position 0 is a prefix test: --only libdeflate runs all six libdeflate levels,
      // and --only zlib-6 runs both zlib-6 rows.
      if (!only.empty() && method.name.rfind(only, 0) != 0) continue;
      std::vector<double> times;
      size_t size = 0;
      for (int r = 0; r < rounds; ++r) {
        double ms = 0;
        // The size is reset each round so that it holds one round's total rather than a sum over
        // all rounds.
        size = 0;
        for (const Bytes& in : inputs) {
          // Only the compress call is timed; the check below falls outside the two clock readings.
          const double t0 = ThreadCpuMs();
          const Bytes out = method.run(in);
          ms += ThreadCpuMs() - t0;
          size += out.size();
          // The check runs in the first round only, so later rounds time the methods alone. zlib
          // inflates every stream, whichever library made it.
          if (r == 0 && ZlibInflate(out, in.size()) != in) {
            std::fprintf(stderr, "%s: the stream does not inflate to its input\n", method.name.c_str());
            return 1;
          }
        }
        times.push_back(ms);
      }
      // The first method run sets the reference. With --only, that is the chosen method itself, so
      // its ratio is 1.000.
      if (todaySize == 0) todaySize = static_cast<double>(size);
      const double ms = Median(times);
      // raw / 1e3 / ms is bytes per millisecond divided by 1e3, which is MB per second: 50e6 bytes
      // in 500 ms give 100 MB/s.
      std::printf("| %s | %.0f | %.0f | %.2f | %.3f |\n", method.name.c_str(), ms, raw / 1e3 / ms, size / 1e6,
                  size / todaySize);
    }
    return 0;
  }

  std::vector<std::pair<Bytes, size_t>> streams;
  size_t raw = 0;
  for (const std::string& path : files) {
    Bytes stream;
    size_t size = 0;
    if (!IdatStream(path, stream, size)) {
      std::fprintf(stderr, "not a PNG file: %s\n", path.c_str());
      return 1;
    }
    raw += size;
    streams.emplace_back(std::move(stream), size);
  }
  std::printf("%zu PNG files, %.1f MB of filtered rows, %d rounds (median CPU time)\n\n", streams.size(), raw / 1e6,
              rounds);
  std::printf("| Library | CPU ms | MB/s (filtered rows) |\n|---|---:|---:|\n");
  // Each library with its inflate function, run in this order; the names also serve the --only
  // prefix test.
  const std::pair<const char*, std::function<Bytes(const Bytes&, size_t)>> methods[] = {
      {"zlib", ZlibInflate}, {"libdeflate", LibdeflateInflate}, {"isal", IsalInflate}};
  for (const auto& [name, run] : methods) {
    if (!only.empty() && std::string(name).rfind(only, 0) != 0) continue;
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
      double ms = 0;
      for (const auto& [stream, size] : streams) {
        const double t0 = ThreadCpuMs();
        // The filtered size worked out from IHDR sets the output buffer, so every library gets the
        // same room.
        const Bytes out = run(stream, size);
        ms += ThreadCpuMs() - t0;
        // The result must have exactly the size IHDR implies and must match zlib's inflate of the
        // same stream; this is checked in the first round only.
        if (r == 0 && (out.size() != size || out != ZlibInflate(stream, size))) {
          std::fprintf(stderr, "%s: wrong data\n", name);
          return 1;
        }
      }
      times.push_back(ms);
    }
    const double ms = Median(times);
    // MB/s counts the filtered bytes produced, not the compressed bytes read.
    std::printf("| %s | %.0f | %.0f |\n", name, ms, raw / 1e3 / ms);
  }
  return 0;
}
