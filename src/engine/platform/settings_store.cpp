/*
 * Keeps settings in a map in memory and rewrites the whole file on each change. Set and Remove
 * alter the map and call Persist, which serializes it and replaces the file through a chain of
 * FileSystem calls. The constructor goes the other way: ReadFile fetches and parses the main file,
 * then the backup if that fails. Serialize and Parse must stay in step, as they share the header,
 * the length prefixes and the checksum trailer. PosixFileSystem does the real disk work and logs
 * the failures of its writing calls.
 */
#include "engine/platform/settings_store.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/log.h"

namespace engine {
namespace {

constexpr std::string_view kMagic = "idlechop-settings 1\n";

// The common reflected CRC-32, as used by zlib and PNG, one table lookup per byte; "123456789"
// gives cbf43926.
std::uint32_t Crc32(std::string_view data) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xffffffffu;
  for (unsigned char b : data) c = table[(c ^ b) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

// Reads "<decimal>:" at `pos`; the number must fit the bytes left.
std::optional<std::size_t> ReadLength(std::string_view text, std::size_t& pos) {
  const std::size_t colon = text.find(':', pos);
  // Rejects a missing colon, an empty number and more than 12 digits.
  if (colon == std::string_view::npos || colon == pos || colon - pos > 12) return std::nullopt;
  std::size_t n = 0;
  const auto r = std::from_chars(text.data() + pos, text.data() + colon, n);
  if (r.ec != std::errc() || r.ptr != text.data() + colon) return std::nullopt;
  pos = colon + 1;
  // Callers take n bytes from pos without another check. For "5:hello" pos becomes 2 and 5 bytes
  // are left, so 5 passes and 6 would not.
  if (n > text.size() - pos) return std::nullopt;
  return n;
}

std::string Errno() { return std::strerror(errno); }

class PosixFileSystem final : public FileSystem {
 public:
  std::optional<std::string> Read(const std::filesystem::path& file) override {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      // A signal can interrupt the call before any data arrives; that is no error, so it is tried
      // again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ::close(fd);
        return std::nullopt;
      }
      if (n == 0) break;
      out.append(buf, static_cast<std::size_t>(n));
      // Stops just past the limit, so the result is larger than kMaxFileBytes and ReadFile can
      // tell that the file is too big.
      if (out.size() > SettingsStore::kMaxFileBytes) break;
    }
    ::close(fd);
    return out;
  }
  bool Exists(const std::filesystem::path& file) override {
    struct stat st;
    return ::stat(file.c_str(), &st) == 0;
  }
  bool Write(const std::filesystem::path& file, std::string_view data) override {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return Fail("open", file);
    ::fchmod(fd, 0600);  // an older file may have had wider permissions
    std::size_t done = 0;
    // write may take only part of the data, so the loop goes on from where it stopped.
    while (done < data.size()) {
      const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // Logged before close, which could overwrite errno.
        const bool r = Fail("write", file);
        ::close(fd);
        return r;
      }
      done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    return ::close(fd) == 0 || Fail("close", file);
  }
  bool Sync(const std::filesystem::path& file) override { return SyncPath(file, O_WRONLY); }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 || Fail("rename", from);
  }
  bool SyncDir(const std::filesystem::path& dir) override {
    // A directory can be opened only for reading; O_DIRECTORY makes the open fail on anything
    // else.
    return SyncPath(dir, O_RDONLY | O_DIRECTORY);
  }
  bool CreateDirs(const std::filesystem::path& dir) override {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) log::Error("settings store: cannot create {}: {}", dir.string(), ec.message());
    return !ec;
  }

 private:
  static bool Fail(const char* what, const std::filesystem::path& p) {
    log::Error("settings store: {} {} failed: {}", what, p.string(), Errno());
    return false;
  }
  static bool SyncPath(const std::filesystem::path& p, int flags) {
    const int fd = ::open(p.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return Fail("open", p);
    const bool ok = ::fsync(fd) == 0 || Fail("fsync", p);
    ::close(fd);
    return ok;
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

// Lengths are byte counts, so keys and values may hold colons or newlines without escaping. The
// entry a = xy becomes "1:a2:xy" and a newline, after the magic line and the count line "1". The
// checksum covers everything before it.
std::string SettingsStore::Serialize(const std::map<std::string, std::string>& entries) {
  std::string out(kMagic);
  out += std::to_string(entries.size()) + "\n";
  for (const auto& [k, v] : entries) {
    out += std::to_string(k.size()) + ":" + k;
    out += std::to_string(v.size()) + ":" + v + "\n";
  }
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x\n", Crc32(out));
  return out + crc;
}

std::optional<std::map<std::string, std::string>> SettingsStore::Parse(std::string_view text) {
  // The trailer is 9 bytes, 8 hex digits and a newline; this check also keeps the subtraction
  // below from wrapping and the body at least as long as the magic.
  if (text.size() < kMagic.size() + 9 || text.substr(0, kMagic.size()) != kMagic)
    return std::nullopt;
  const std::string_view body = text.substr(0, text.size() - 9);
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x\n", Crc32(body));
  if (text.substr(body.size()) != crc) return std::nullopt;
  std::size_t pos = kMagic.size();
  const std::size_t eol = body.find('\n', pos);
  if (eol == std::string_view::npos) return std::nullopt;
  std::size_t count = 0;
  const auto r = std::from_chars(body.data() + pos, body.data() + eol, count);
  if (r.ec != std::errc() || r.ptr != body.data() + eol) return std::nullopt;
  pos = eol + 1;
  std::map<std::string, std::string> entries;
  for (std::size_t i = 0; i < count; ++i) {
    const auto kn = ReadLength(body, pos);
    if (!kn) return std::nullopt;
    std::string key(body.substr(pos, *kn));
    pos += *kn;
    const auto vn = ReadLength(body, pos);
    // The value must leave room for its closing newline; the size test comes first so that
    // body[pos + *vn] stays in range.
    if (!vn || *vn + 1 > body.size() - pos || body[pos + *vn] != '\n') return std::nullopt;
    entries[std::move(key)] = std::string(body.substr(pos, *vn));
    pos += *vn + 1;
  }
  // Bytes left over mean that the count was too low; a count too high already failed in
  // ReadLength.
  if (pos != body.size()) return std::nullopt;
  return entries;
}

SettingsStore::SettingsStore(std::filesystem::path dir, FileSystem& fs)
    : dir_(std::move(dir)), fs_(fs) {
  // If neither file can be read, as on a first run, the store starts empty. Only the main file is
  // moved aside when damaged; a bad backup stays where it is.
  if (auto main = ReadFile(FilePath(), true)) {
    entries_ = std::move(*main);
  } else if (auto backup = ReadFile(BackupPath(), false)) {
    log::Error("settings store: using the backup {}", BackupPath().string());
    entries_ = std::move(*backup);
  }
}

std::filesystem::path SettingsStore::BackupPath() const {
  return dir_ / (std::string(kFileName) + ".bak");
}
std::filesystem::path SettingsStore::TempPath() const {
  return dir_ / (std::string(kFileName) + ".tmp");
}

std::optional<std::map<std::string, std::string>> SettingsStore::ReadFile(
    const std::filesystem::path& file, bool keepAsideIfBad) {
  const auto text = fs_.Read(file);
  if (!text) return std::nullopt;
  // An oversized file was read only in part, so it is treated as damaged without parsing.
  auto entries = text->size() <= kMaxFileBytes ? Parse(*text) : std::nullopt;
  if (entries) return entries;
  log::Error("settings store: {} is damaged", file.string());
  if (keepAsideIfBad) {
    // Out of the way, so that the next save does not turn it into the backup and push out a
    // good one.
    if (auto aside = KeepAside("settings-damaged", *text); aside && fs_.Rename(file, *aside)) {
      fs_.SyncDir(dir_);
      log::Error("settings store: damaged file kept as {}", aside->string());
    }
  }
  return std::nullopt;
}

std::optional<std::string> SettingsStore::Get(std::string_view key) const {
  auto it = entries_.find(std::string(key));
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> SettingsStore::GetBackup(std::string_view key) const {
  // Read from disk on each call, since only the current entries are held in memory.
  const auto text = fs_.Read(BackupPath());
  if (!text) return std::nullopt;
  const auto entries = Parse(*text);
  if (!entries) return std::nullopt;
  auto it = entries->find(std::string(key));
  if (it == entries->end()) return std::nullopt;
  return it->second;
}

bool SettingsStore::Set(const std::string& key, std::string value) {
  // The map changes before the save, so after a failed save the next successful one writes this
  // value too.
  entries_[key] = std::move(value);
  return Persist();
}

bool SettingsStore::Remove(const std::string& key) {
  // Removing an absent key counts as success and touches no file.
  if (!entries_.erase(key)) return true;
  return Persist();
}

bool SettingsStore::Persist() {
  const std::filesystem::path tmp = TempPath(), main = FilePath();
  if (!fs_.CreateDirs(dir_)) return false;
  // Synced before any rename, so that the main name never refers to contents not yet on disk.
  if (!fs_.Write(tmp, Serialize(entries_)) || !fs_.Sync(tmp)) return false;
  // Until the second rename there is no main file; a start at that moment loads the backup, which
  // holds the previous state. With no main file the existing backup is left alone.
  if (fs_.Exists(main) && !fs_.Rename(main, BackupPath())) return false;
  if (!fs_.Rename(tmp, main)) return false;
  return fs_.SyncDir(dir_);
}

std::optional<std::filesystem::path> SettingsStore::KeepAside(std::string_view stem,
                                                              std::string_view contents) {
  if (!fs_.CreateDirs(dir_)) return std::nullopt;
  // With stem-1 and stem-2 present, stem-3 is written. A failed write ends the search instead of
  // trying further numbers.
  for (int n = 1; n < 100000; ++n) {
    const std::filesystem::path p = dir_ / (std::string(stem) + "-" + std::to_string(n) + ".txt");
    if (fs_.Exists(p)) continue;
    if (fs_.Write(p, contents) && fs_.Sync(p) && fs_.SyncDir(dir_)) return p;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace engine
