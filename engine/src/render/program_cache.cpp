#include "render/internal/program_cache.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <unistd.h>
#include <zlib.h>

#include "engine/platform/log.h"

namespace engine {
namespace {

// A file: the magic, the key, the format, the length and the CRC-32 of the bytes (all little
// endian), then the bytes.
constexpr std::array<char, 8> kMagic = {'I', 'D', 'C', 'P', 'R', 'O', 'G', '1'};
constexpr std::size_t kHeader = 8 + 8 + 4 + 4 + 4;
constexpr std::uint32_t kMaxBytes = 64u << 20;  // a program binary is kilobytes; more is damage

void Put(std::uint8_t* p, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint64_t Get(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}

std::uint32_t Crc(const std::vector<std::uint8_t>& bytes) {
  return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

}  // namespace

ProgramCache::ProgramCache(std::filesystem::path dir, std::string driver)
    : dir_(std::move(dir)), driver_(std::move(driver)) {}

std::uint64_t ProgramCache::Key(std::string_view source) const {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the driver, a zero, the source
  auto mix = [&h](std::string_view s) {
    for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  };
  mix(driver_);
  mix(std::string_view("\0", 1));
  mix(source);
  return h;
}

std::filesystem::path ProgramCache::PathFor(std::string_view source) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(Key(source)));
  return dir_ / name;
}

std::optional<ProgramBinary> ProgramCache::Find(std::string_view source) const {
  std::FILE* f = std::fopen(PathFor(source).c_str(), "rb");
  if (!f) return std::nullopt;
  std::uint8_t header[kHeader];
  ProgramBinary binary;
  bool ok = std::fread(header, 1, kHeader, f) == kHeader &&
            std::memcmp(header, kMagic.data(), kMagic.size()) == 0 &&
            Get(header + 8, 8) == Key(source);
  const auto size = static_cast<std::uint32_t>(Get(header + 20, 4));
  if (ok && size > 0 && size <= kMaxBytes) {
    binary.format = static_cast<std::uint32_t>(Get(header + 16, 4));
    binary.bytes.resize(size);
    ok = std::fread(binary.bytes.data(), 1, size, f) == size && std::fgetc(f) == EOF &&
         Crc(binary.bytes) == static_cast<std::uint32_t>(Get(header + 24, 4));
  } else {
    ok = false;
  }
  std::fclose(f);
  if (!ok) return std::nullopt;
  return binary;
}

bool ProgramCache::Keep(std::string_view source, const ProgramBinary& binary) const {
  if (binary.bytes.empty() || binary.bytes.size() > kMaxBytes) return false;
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  const std::filesystem::path path = PathFor(source);
  static std::atomic<unsigned> serial{0};  // process-wide: temporary names unique across threads
  std::filesystem::path temp = path;
  temp += ".tmp" + std::to_string(::getpid()) + "." + std::to_string(serial++);
  std::uint8_t header[kHeader];
  std::memcpy(header, kMagic.data(), kMagic.size());
  Put(header + 8, Key(source), 8);
  Put(header + 16, binary.format, 4);
  Put(header + 20, binary.bytes.size(), 4);
  Put(header + 24, Crc(binary.bytes), 4);
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f && std::fwrite(header, 1, kHeader, f) == kHeader &&
            std::fwrite(binary.bytes.data(), 1, binary.bytes.size(), f) == binary.bytes.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (ok) {
    std::filesystem::rename(temp, path, ec);
    ok = !ec;
  }
  if (!ok) {
    std::filesystem::remove(temp, ec);
    log::Info("render: cannot keep a GL program in {}", dir_.string());
  }
  return ok;
}

}  // namespace engine
