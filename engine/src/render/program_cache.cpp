#include "render/internal/program_cache.h"

#include <array>
#include <cstring>
#include <string>

#include <zlib.h>

#include "engine/platform/file_system.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

// A file: the magic, the key, the format, the length and the CRC-32 of the bytes (all little
// endian), then the bytes.
constexpr std::array<char, 8> kCacheMagic = {'I', 'D', 'C', 'P', 'R', 'O', 'G', '1'};
// 28 bytes: magic at 0, key at 8, format at 16, length at 20, CRC at 24. Find and Keep use these
// offsets as literals, so a change of layout must touch both.
constexpr std::size_t kHeader = 8 + 8 + 4 + 4 + 4;
constexpr std::uint32_t kMaxBytes = 64u << 20;  // a program binary is kilobytes; more is damage

// Lowest byte first whatever the machine's order: 0x01020304 in 4 bytes becomes 04 03 02 01.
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
  // The zero keeps driver "ab" with source "c" apart from "a" with "bc"; without the explicit
  // length the view would stop at the zero and add nothing.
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
  // A regular file only, opened without blocking and without following a link: a FIFO or a
  // device planted in the cache is refused at once.
  const FileRead file = ReadRegularFile(PathFor(source), kHeader + kMaxBytes, false);
  if (file.status != FileRead::Status::kOk || file.data.size() < kHeader) return std::nullopt;
  const auto* header = reinterpret_cast<const std::uint8_t*>(file.data.data());
  if (std::memcmp(header, kCacheMagic.data(), kCacheMagic.size()) != 0 ||
      Get(header + 8, 8) != Key(source))
    return std::nullopt;
  const auto size = static_cast<std::uint32_t>(Get(header + 20, 4));
  if (size == 0 || size > kMaxBytes || file.data.size() != kHeader + size) return std::nullopt;
  ProgramBinary binary;
  binary.format = static_cast<std::uint32_t>(Get(header + 16, 4));
  binary.bytes.assign(header + kHeader, header + kHeader + size);
  if (Crc(binary.bytes) != static_cast<std::uint32_t>(Get(header + 24, 4))) return std::nullopt;
  return binary;
}

bool ProgramCache::Keep(std::string_view source, const ProgramBinary& binary) const {
  if (binary.bytes.empty() || binary.bytes.size() > kMaxBytes) return false;
  std::uint8_t header[kHeader];
  std::memcpy(header, kCacheMagic.data(), kCacheMagic.size());
  Put(header + 8, Key(source), 8);
  Put(header + 16, binary.format, 4);
  Put(header + 20, binary.bytes.size(), 4);
  Put(header + 24, Crc(binary.bytes), 4);
  std::string bytes(reinterpret_cast<const char*>(header), kHeader);
  bytes.append(reinterpret_cast<const char*>(binary.bytes.data()), binary.bytes.size());
  // The directory owner-only, the file made new and renamed into place: nobody else can plant
  // a link that the cache would write through.
  std::string error = CreateOwnerDirs(dir_);
  if (error.empty()) error = ReplaceFile(PathFor(source), bytes);
  if (!error.empty()) log::Info("render: cannot keep a GL program: {}", error);
  return error.empty();
}

}  // namespace engine
