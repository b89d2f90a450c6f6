/*
 * Keeps string settings in memory and writes the whole map to one checksummed text file at each
 * change. The constructor takes the directory lock when opened for writing, reads the temporary,
 * main and backup files, repairs what a broken save left, and loads the first good one. Every
 * later write goes through Writable and then Persist, which turns the old main file into the
 * backup before the new contents take its name. Problems found while opening stay in problem_ and
 * block all writes, while candidates_ holds the good files in order of preference, so that
 * SetAside can fall back from one to the next.
 */
#include "engine/platform/settings_store.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "engine/platform/log.h"
#include "platform/internal/crc32.h"

namespace engine {
namespace {

// Parse wants this line byte for byte, line break included, so a file that starts with anything
// else counts as damaged.
constexpr std::string_view kMagic = "idlechop-settings 1\n";

using detail::Crc32;  // a save checksums the whole file

// Reads "<decimal>:" at `pos`; the number must fit the bytes left.
std::optional<std::size_t> ReadLength(std::string_view text, std::size_t& pos) {
  // With "3:abc" and pos 0 this returns 3 and leaves pos at 2, on the first byte of the text. An
  // empty number or one of more than twelve digits is refused.
  const std::size_t colon = text.find(':', pos);
  if (colon == std::string_view::npos || colon == pos || colon - pos > 12) return std::nullopt;
  std::size_t n = 0;
  const auto r = std::from_chars(text.data() + pos, text.data() + colon, n);
  // The number must end exactly at the colon, so "3x:" is refused.
  if (r.ec != std::errc() || r.ptr != text.data() + colon) return std::nullopt;
  pos = colon + 1;
  // pos is at most text.size() here, so the subtraction cannot wrap, and callers may take n bytes
  // from pos without another check.
  if (n > text.size() - pos) return std::nullopt;
  return n;
}

}  // namespace

namespace {

void AppendNumber(std::string& out, std::size_t n) {
  // A 64-bit size has at most 20 digits, so the conversion cannot run out of room.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, r.ptr);
}

/// The checksum line: eight lower-case hex digits and a line break.
std::array<char, 9> CrcLine(std::string_view body) {
  std::uint32_t crc = Crc32(body);
  std::array<char, 9> line;
  // Fills from the right, lowest four bits first, and keeps leading zeros: 0x1a becomes
  // "0000001a".
  for (int i = 7; i >= 0; --i, crc >>= 4) line[i] = "0123456789abcdef"[crc & 15];
  line[8] = '\n';
  return line;
}

}  // namespace

// Lengths stand before keys and values, so both may hold colons and line breaks without escaping.
// One entry "a" = "hi" gives the count line "1", then "1:a2:hi", then the checksum line. The sizes
// added up first only spare reallocations.
std::string SettingsStore::Serialize(const std::map<std::string, std::string>& entries) {
  std::size_t size = kMagic.size() + 32;
  for (const auto& [k, v] : entries) size += k.size() + v.size() + 32;
  std::string out;
  out.reserve(size);
  out += kMagic;
  AppendNumber(out, entries.size());
  out += '\n';
  for (const auto& [k, v] : entries) {
    AppendNumber(out, k.size());
    out += ':';
    out += k;
    AppendNumber(out, v.size());
    out += ':';
    out += v;
    out += '\n';
  }
  // Taken before the checksum is appended: it covers every byte ahead of it, the magic line too.
  const auto crc = CrcLine(out);
  out.append(crc.data(), crc.size());
  return out;
}

// Accepts only what Serialize could have laid out, and returns nothing at the first mismatch
// rather than a partial map.
std::optional<std::map<std::string, std::string>> SettingsStore::Parse(std::string_view text) {
  // The nine bytes are the checksum line; this minimum keeps the subtraction below from wrapping
  // and the magic line wholly inside the body.
  if (text.size() < kMagic.size() + 9 || text.substr(0, kMagic.size()) != kMagic)
    return std::nullopt;
  const std::string_view body = text.substr(0, text.size() - 9);
  const auto crc = CrcLine(body);
  if (text.substr(body.size()) != std::string_view(crc.data(), crc.size())) return std::nullopt;
  std::size_t pos = kMagic.size();
  const std::size_t eol = body.find('\n', pos);
  if (eol == std::string_view::npos) return std::nullopt;
  std::size_t count = 0;
  const auto r = std::from_chars(body.data() + pos, body.data() + eol, count);
  if (r.ec != std::errc() || r.ptr != body.data() + eol) return std::nullopt;
  pos = eol + 1;
  std::map<std::string, std::string> entries;
  // The count reserves no memory, so a number that is too large just fails in ReadLength once the
  // body runs out.
  for (std::size_t i = 0; i < count; ++i) {
    const auto kn = ReadLength(body, pos);
    if (!kn) return std::nullopt;
    std::string key(body.substr(pos, *kn));
    pos += *kn;
    const auto vn = ReadLength(body, pos);
    // ReadLength vouches for the value's bytes but not for the line break after them, hence the
    // one extra byte.
    if (!vn || *vn + 1 > body.size() - pos || body[pos + *vn] != '\n') return std::nullopt;
    entries[std::move(key)] = std::string(body.substr(pos, *vn));
    pos += *vn + 1;
  }
  // Bytes left over mean that the count was too small for the contents.
  if (pos != body.size()) return std::nullopt;
  return entries;
}

std::string StoreProblem::Describe() const {
  if (kind == Kind::kLocked)
    return fmt::format("{} is in use by another copy of the game; close that one first",
                       file.parent_path().string());
  if (kind == Kind::kUnlockable)
    return fmt::format("cannot lock {} ({}); nothing is written without the lock", file.string(),
                       reason);
  return fmt::format("cannot read the settings store {}: {}", file.string(), reason);
}

SettingsStore::SettingsStore(std::filesystem::path dir, FileSystem& fs, Access access)
    : dir_(std::move(dir)),
      file_(dir_ / kFileName),
      backup_(dir_ / (std::string(kFileName) + ".bak")),
      temp_(dir_ / (std::string(kFileName) + ".tmp")),
      fs_(fs),
      access_(access) {
  Open();
}

// Fills `out` only for kGood. A missing or damaged file lets the opening go on, while an
// unreadable one sets problem_, where the first such file is the one reported.
SettingsStore::Found SettingsStore::ReadStoreFile(const std::filesystem::path& file,
                                                  bool followLinks, Entries* out) {
  const FileRead r = fs_.Read(file, kMaxFileBytes, followLinks);
  if (r.status == FileRead::Status::kMissing) return Found::kMissing;
  if (r.status == FileRead::Status::kUnreadable) {
    // The store makes its temporary file as a regular file: a link, a FIFO or a directory
    // there is none of its saves, and the next save removes the name. A regular one that
    // cannot be read may hold the newest save, so it stops the store like any other.
    if (file == TempPath() && r.notAFile) {
      log::Error("settings store: ignoring {} ({}); the next save removes it", file.string(),
                 r.reason);
      return Found::kDamaged;
    }
    if (!problem_) problem_ = StoreProblem{StoreProblem::Kind::kUnreadable, file, r.reason};
    return Found::kUnreadable;
  }
  // The real file system reads up to one byte past the limit, which is how an oversized file
  // shows; it counts as damaged.
  auto entries = r.data.size() <= kMaxFileBytes ? Parse(r.data) : std::nullopt;
  if (!entries) return Found::kDamaged;
  *out = std::move(*entries);
  return Found::kGood;
}

// The lock comes before any read, so that no other writer can be halfway through a save while the
// files are judged.
void SettingsStore::Open() {
  if (access_ == Access::kWrite) {
    fs_.CreateDirs(dir_);
    FileLockResult lock = fs_.Lock(LockPath());
    if (lock.status == FileLockResult::Status::kBusy) {
      problem_ = StoreProblem{StoreProblem::Kind::kLocked, LockPath(), lock.reason};
      return;
    }
    if (lock.status == FileLockResult::Status::kUnavailable) {
      problem_ = StoreProblem{StoreProblem::Kind::kUnlockable, LockPath(), lock.reason};
      log::Error("settings store: {}", problem_->Describe());
      return;
    }
    // Kept as a member because letting go of the token releases the lock.
    lock_ = std::move(lock.token);
  }
  Entries temp, main, backup;
  Found tempFound = ReadStoreFile(TempPath(), false, &temp);
  Found mainFound = ReadStoreFile(FilePath(), true, &main);
  Found backupFound = ReadStoreFile(BackupPath(), true, &backup);
  // Stops before any rename, with no entries loaded: a file that cannot be read now might hold the
  // newest settings.
  if (problem_) {
    log::Error("settings store: {}", problem_->Describe());
    return;
  }
  for (const auto& [found, path] : {std::pair{mainFound, FilePath()}, {backupFound, BackupPath()}})
    if (found == Found::kDamaged) {
      log::Error("settings store: {} is damaged", path.string());
      damaged_.push_back(path);
    }
  if (access_ == Access::kWrite) {
    bool changed = false;
    if (tempFound == Found::kGood) {
      FinishInterruptedSave(mainFound, backupFound);
      // Set even if finishing stopped early, since some of its renames may already have happened.
      changed = true;
    } else {
      // Out of the way, so that the next save does not turn a damaged file into the
      // backup or replace one.
      if (mainFound == Found::kDamaged) changed |= MoveAside(FilePath(), "settings-damaged");
      if (backupFound == Found::kDamaged) changed |= MoveAside(BackupPath(), "settings-damaged");
    }
    if (changed) {
      // Read again what the renames left.
      temp.clear(), main.clear(), backup.clear();
      tempFound = ReadStoreFile(TempPath(), false, &temp);
      mainFound = ReadStoreFile(FilePath(), true, &main);
      backupFound = ReadStoreFile(BackupPath(), true, &backup);
      if (problem_) return;
    }
  }
  // The order is the preference: a complete temporary file is newer than the main file, which is
  // newer than the backup. After a successful repair the temporary file is gone and the main file
  // leads.
  if (tempFound == Found::kGood)
    candidates_.push_back({Source::kInterrupted, TempPath(), std::move(temp)});
  if (mainFound == Found::kGood)
    candidates_.push_back({Source::kMain, FilePath(), std::move(main)});
  if (backupFound == Found::kGood)
    candidates_.push_back({Source::kBackup, BackupPath(), std::move(backup)});
  if (!candidates_.empty()) entries_ = candidates_.front().entries;
  if (LoadedFrom() == Source::kBackup)
    log::Error("settings store: using the backup {}", BackupPath().string());
  if (LoadedFrom() == Source::kInterrupted)
    log::Error("settings store: using {}, a save that was cut short", TempPath().string());
}

// Repeats the last steps of Persist. A missing main file means the save stopped between its two
// renames, so only the second is left to do. An early return leaves the temporary file in place,
// and Open then loads from it directly.
void SettingsStore::FinishInterruptedSave(Found main, Found backup) {
  log::Error("settings store: finishing a save that was cut short ({})", TempPath().string());
  // Moved first, because renaming the main file onto the backup would overwrite the damaged copy.
  if (backup == Found::kDamaged) MoveAside(BackupPath(), "settings-damaged");
  if (main == Found::kGood && !fs_.Rename(FilePath(), BackupPath())) return;
  if (main == Found::kDamaged && !MoveAside(FilePath(), "settings-damaged")) return;
  if (fs_.Rename(TempPath(), FilePath())) fs_.SyncDir(dir_);
}

// The pointer refers into entries_: it is good until that key is removed or SetAside replaces the
// map. Get returns a copy instead.
const std::string* SettingsStore::Find(std::string_view key) const {
  auto it = entries_.find(std::string(key));
  return it == entries_.end() ? nullptr : &it->second;
}

std::optional<std::string> SettingsStore::Get(std::string_view key) const {
  if (const std::string* v = Find(key)) return *v;
  return std::nullopt;
}

SettingsStore::Source SettingsStore::LoadedFrom() const {
  return candidates_.empty() ? Source::kNone : candidates_.front().source;
}

std::filesystem::path SettingsStore::LoadedPath() const {
  return candidates_.empty() ? std::filesystem::path() : candidates_.front().path;
}

// For a caller that finds the loaded contents unusable though the file parsed. Drops the first
// candidate and loads the next, discarding changes in memory; false means that none is left and
// the store is now empty.
bool SettingsStore::SetAside(std::string_view why) {
  if (candidates_.empty()) return false;
  const Candidate unusable = std::move(candidates_.front());
  candidates_.erase(candidates_.begin());
  log::Error("settings store: {} cannot be used: {}", unusable.path.string(), why);
  if (access_ == Access::kWrite && !problem_) MoveAside(unusable.path, "settings-unusable");
  entries_ = candidates_.empty() ? Entries() : candidates_.front().entries;
  return !candidates_.empty();
}

// The map changes before the save, so after a failed save the new value stays in memory and goes
// out with the next one that succeeds.
bool SettingsStore::Set(const std::string& key, std::string value) {
  if (!Writable("save")) return false;
  entries_[key] = std::move(value);
  return Persist();
}

bool SettingsStore::Remove(const std::string& key) {
  if (!Writable("save")) return false;
  // An absent key is already removed: success, without touching the disk.
  if (!entries_.erase(key)) return true;
  return Persist();
}

bool SettingsStore::Writable(const char* what) const {
  if (problem_) {
    log::Error("settings store: cannot {}: {}", what, problem_->Describe());
    return false;
  }
  if (access_ == Access::kInspect) {
    log::Error("settings store: cannot {}: {} was opened to inspect only", what, dir_.string());
    return false;
  }
  return true;
}

bool SettingsStore::Persist() {
  const std::filesystem::path &tmp = TempPath(), &main = FilePath();
  if (!fs_.CreateDirs(dir_)) return false;
  // A stale temporary file (or a link planted there) goes first: the new one is created
  // exclusively, so nothing outside the store is ever written through it.
  if (fs_.Exists(tmp) && !fs_.Remove(tmp)) return false;
  // The order matters: the new contents are flushed before any rename, so the main file is not
  // moved until its replacement is complete on disk. A first save has no main file and makes no
  // backup.
  if (!fs_.Create(tmp, Serialize(entries_)) || !fs_.Sync(tmp) ||
      (fs_.Exists(main) && !fs_.Rename(main, BackupPath()))) {
    fs_.Remove(tmp);  // the store stays as it was
    return false;
  }
  if (!fs_.Rename(tmp, main)) {
    // The backup holds the previous contents and the temporary file the new ones; the next
    // store opened for writing finishes the rename.
    log::Error("settings store: the new contents wait in {}", tmp.string());
    return false;
  }
  // The entries now come from the main file; what was loaded before is history.
  if (candidates_.size() != 1 || candidates_.front().source != Source::kMain ||
      !candidates_.front().entries.empty() || candidates_.front().path.native() != main.native())
    candidates_.assign(1, Candidate{Source::kMain, main, {}});
  // Flushes the directory so that the renames themselves last; false here comes after the new file
  // has already taken its place.
  return fs_.SyncDir(dir_);
}

// Tries stem-1.txt, stem-2.txt and so on, so earlier files put aside are not overwritten; gives up
// after 99999.
std::optional<std::filesystem::path> SettingsStore::FreeName(std::string_view stem) {
  for (int n = 1; n < 100000; ++n) {
    std::filesystem::path p = dir_ / (std::string(stem) + "-" + std::to_string(n) + ".txt");
    if (!fs_.Exists(p)) return p;
  }
  return std::nullopt;
}

bool SettingsStore::MoveAside(const std::filesystem::path& file, std::string_view stem) {
  // Under the directory lock nobody else creates names here, so the free name stays free.
  const auto aside = FreeName(stem);
  if (!aside || !fs_.Rename(file, *aside)) {
    log::Error("settings store: could not move {} aside", file.string());
    return false;
  }
  fs_.SyncDir(dir_);
  log::Error("settings store: {} kept as {}", file.string(), aside->string());
  return true;
}

}  // namespace engine
