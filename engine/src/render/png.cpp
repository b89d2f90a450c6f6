// PNG encoding: the chunks written here, the image data deflated by zlib in row bands on up to
// eight threads.
//
// The image data is one zlib stream. Each band of rows is deflated on its own as a raw deflate
// stream with a fresh dictionary; every band but the last ends on a byte boundary with an empty
// stored block (Z_SYNC_FLUSH) and without the final-block flag, the last one ends the stream
// (Z_FINISH). Laid end to end after the zlib header, with the bands' Adler-32 checksums combined
// into the trailer, they make one valid stream. Each band goes into an IDAT chunk of its own, so
// that a worker can compute its chunk's CRC as well.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include <zlib.h>

#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

/// About this much filtered data per band: enough that a fresh dictionary per band costs
/// little (under 1% of the file), small enough that a screen-sized frame makes a few dozen
/// bands, which the workers share out evenly, and that a band's buffers come from the heap
/// rather than from a mapping of their own.
constexpr std::size_t kBandBytes = 96 * 1024;
/// Threads, the caller's included. zlib's fastest level deflates a phone screen's filtered rows
/// at about 300 MB/s on one core, 12 ms for 720x1280; eight threads bring a screenshot's
/// encoding to 2-4 ms, where four left it at 3-6. An image of one band stays on the calling
/// thread.
constexpr unsigned kMaxThreads = 8;
/// An IDAT chunk's length field holds at most 2^31 - 1.
constexpr std::size_t kMaxChunk = 0x7fffffff;

struct Band {
  int firstRow = 0, endRow = 0;
  std::unique_ptr<std::uint8_t[]> chunk;  // length, "IDAT", data, room for the Adler-32 and CRC
  std::size_t dataLength = 0;             // the deflated bytes, header included for band 0
  uLong crc = 0;                          // over "IDAT" and the data so far
  uLong adler = 0;                        // over the band's filtered rows
  bool ok = false;
};

struct Job {
  const std::uint8_t* pixels = nullptr;
  std::size_t rowBytes = 0;
  std::vector<Band> bands;
  std::atomic<std::size_t> next{0};
};

bool HoldsPixels(const std::vector<std::uint8_t>& rgba, int width, int height) {
  return width > 0 && height > 0 &&
         rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

void PutBe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

/// Row `y` with the "up" filter (each byte less the one above it; the first row as it is):
/// flat areas and vertical gradients turn into runs of one value, and it costs one subtraction
/// a byte. Tried on the game's screens, it made files about 8% smaller than "sub" at the same
/// speed, and "paeth" cost half as much time again for about the same size.
void FilterUp(const Job& job, int y, std::uint8_t* out) {
  const std::uint8_t* row = job.pixels + static_cast<std::size_t>(y) * job.rowBytes;
  if (y == 0) {
    out[0] = 0;  // none
    std::memcpy(out + 1, row, job.rowBytes);
    return;
  }
  const std::uint8_t* above = row - job.rowBytes;
  out[0] = 2;  // up
  for (std::size_t i = 0; i < job.rowBytes; ++i)
    out[1 + i] = static_cast<std::uint8_t>(row[i] - above[i]);
}

/// Filters and deflates one band into its IDAT chunk; `z` is a raw deflate stream, reset here.
bool DeflateBand(const Job& job, Band& band, bool last, z_stream& z, std::uint8_t* row) {
  if (deflateReset(&z) != Z_OK) return false;
  const std::size_t filtered =
      static_cast<std::size_t>(band.endRow - band.firstRow) * (job.rowBytes + 1);
  const std::size_t header = band.firstRow == 0 ? 2 : 0;  // the zlib header leads band 0
  const std::size_t capacity = header + deflateBound(&z, filtered) + 16;
  if (capacity + 4 > kMaxChunk) return false;  // the last band also holds the Adler-32
  // Not zero-filled: only the bytes deflate writes are touched, and read.
  band.chunk = std::make_unique_for_overwrite<std::uint8_t[]>(8 + capacity + 8);
  std::uint8_t* data = band.chunk.get() + 8;
  if (header) {
    data[0] = 0x78;  // deflate, 32K window
    data[1] = 0x01;  // fastest; (0x78 * 256 + 0x01) % 31 == 0
  }
  z.next_out = data + header;
  z.avail_out = static_cast<uInt>(capacity - header);
  band.adler = adler32(0, nullptr, 0);
  for (int y = band.firstRow; y < band.endRow; ++y) {
    FilterUp(job, y, row);
    band.adler = adler32(band.adler, row, static_cast<uInt>(job.rowBytes + 1));
    z.next_in = row;
    z.avail_in = static_cast<uInt>(job.rowBytes + 1);
    const int flush = y + 1 < band.endRow ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
    const int r = deflate(&z, flush);
    // The bound leaves room for everything, so the input is always used up.
    if (z.avail_in != 0 || (flush == Z_FINISH ? r != Z_STREAM_END : r != Z_OK)) return false;
  }
  band.dataLength = header + (capacity - header - z.avail_out);
  std::memcpy(band.chunk.get() + 4, "IDAT", 4);
  band.crc = crc32(0, band.chunk.get() + 4, static_cast<uInt>(4 + band.dataLength));
  return true;
}

/// Takes bands from the job until none is left. Each worker keeps one deflate stream.
void Work(Job* job) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    // The bands this worker would have taken stay not ok: the encoding fails as a whole.
    return;
  }
  const auto row = std::make_unique_for_overwrite<std::uint8_t[]>(job->rowBytes + 1);
  for (;;) {
    const std::size_t i = job->next.fetch_add(1);
    if (i >= job->bands.size()) break;
    try {
      job->bands[i].ok = DeflateBand(*job, job->bands[i], i + 1 == job->bands.size(), z, row.get());
    } catch (const std::bad_alloc&) {
      // Not ok: the encoding fails as a whole, and the other bands still end.
    }
  }
  deflateEnd(&z);
}

void Chunk(std::vector<std::uint8_t>& png, const char* type, const std::uint8_t* data,
           std::size_t length) {
  const std::size_t at = png.size();
  png.resize(at + 12 + length);
  std::uint8_t* p = png.data() + at;
  PutBe32(p, static_cast<std::uint32_t>(length));
  std::memcpy(p + 4, type, 4);
  if (length) std::memcpy(p + 8, data, length);
  PutBe32(p + 8 + length,
          static_cast<std::uint32_t>(crc32(0, p + 4, static_cast<uInt>(4 + length))));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgba, int width, int height) {
  if (!HoldsPixels(rgba, width, height)) return {};
  Job job;
  job.pixels = rgba.data();
  job.rowBytes = static_cast<std::size_t>(width) * 4;
  const int rowsPerBand =
      static_cast<int>(std::clamp<std::size_t>(kBandBytes / (job.rowBytes + 1), 1, height));
  for (int y = 0; y < height; y += rowsPerBand)
    job.bands.push_back({.firstRow = y, .endRow = std::min(height, y + rowsPerBand)});

  std::vector<std::thread> helpers;
  const std::size_t extra =
      std::min<std::size_t>({kMaxThreads - 1, std::max(1u, std::thread::hardware_concurrency()) - 1,
                             job.bands.size() - 1});
  for (std::size_t i = 0; i < extra; ++i) {
    try {
      helpers.emplace_back(Work, &job);
    } catch (const std::system_error&) {
      break;  // fewer threads, same file
    }
  }
  Work(&job);
  for (std::thread& t : helpers) t.join();

  uLong adler = adler32(0, nullptr, 0);
  std::size_t idat = 0;
  for (const Band& band : job.bands) {
    if (!band.ok) return {};
    adler = adler32_combine(
        adler, band.adler,
        static_cast<z_off_t>(band.endRow - band.firstRow) * static_cast<z_off_t>(job.rowBytes + 1));
    idat += 12 + band.dataLength;
  }

  std::vector<std::uint8_t> png;
  png.reserve(8 + 25 + idat + 4 + 12);
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  png.insert(png.end(), kSignature, kSignature + 8);
  std::array<std::uint8_t, 13> ihdr{};
  PutBe32(ihdr.data(), static_cast<std::uint32_t>(width));
  PutBe32(ihdr.data() + 4, static_cast<std::uint32_t>(height));
  ihdr[8] = 8;  // bits per channel
  ihdr[9] = 6;  // RGBA; compression, filter method and interlace are 0
  Chunk(png, "IHDR", ihdr.data(), ihdr.size());
  for (std::size_t i = 0; i < job.bands.size(); ++i) {
    Band& band = job.bands[i];
    std::uint8_t* chunk = band.chunk.get();
    std::size_t length = band.dataLength;
    if (i + 1 == job.bands.size()) {  // the stream's Adler-32 ends the last band's data
      PutBe32(chunk + 8 + length, static_cast<std::uint32_t>(adler));
      band.crc = crc32(band.crc, chunk + 8 + length, 4);
      length += 4;
    }
    PutBe32(chunk, static_cast<std::uint32_t>(length));
    PutBe32(chunk + 8 + length, static_cast<std::uint32_t>(band.crc));
    png.insert(png.end(), chunk, chunk + 12 + length);
  }
  Chunk(png, "IEND", nullptr, 0);
  return png;
}

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width,
              int height) {
  if (!HoldsPixels(rgba, width, height)) {
    log::Error("png: no pixels to write to {}", path);
    return false;
  }
  const std::vector<std::uint8_t> png = EncodePng(rgba, width, height);
  if (png.empty()) {
    log::Error("png: cannot encode {}", path);
    return false;
  }
  // Encoded in memory and written new beside the name, then renamed over it: a short write or
  // a failing close (a full disk) is reported, and a link planted under the name is replaced,
  // never written through.
  const std::string error =
      ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  if (!error.empty()) log::Error("png: {}", error);
  return error.empty();
}

}  // namespace engine
