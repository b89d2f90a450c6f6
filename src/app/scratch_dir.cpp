#include "app/scratch_dir.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/platform/settings_store.h"

namespace app {
namespace {

namespace fs = std::filesystem;

/// The names a run writes in its data directory (the store's files, what it moves aside, the
/// log and its rotation, the lock) and the marker.
bool IsRunFile(const std::string& name) {
  return name.starts_with("settings.kv") || name.starts_with("settings-damaged-") ||
         name.starts_with("settings-unusable-") || name.starts_with("idlechop.log") ||
         name == engine::SettingsStore::kLockName || name == kScratchMarker;
}

bool OwnedBy(const fs::path& p, bool directory) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 && st.st_uid == ::getuid() &&
         (directory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
}

}  // namespace

bool MarkScratchDir(const fs::path& dir, std::string* error) {
  *error = engine::CreateNewFile(dir / kScratchMarker,
                                 "made by idlechop for one run; removed with its directory\n");
  return error->empty();
}

fs::path MakeScratchDir(const fs::path& base, std::string_view prefix, std::string* error) {
  std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    *error = fmt::format("cannot make a directory in {}: {}", base.string(), std::strerror(errno));
    return {};
  }
  if (!MarkScratchDir(pattern, error)) {
    ::rmdir(pattern.c_str());
    return {};
  }
  return pattern;
}

bool IsScratchDir(const fs::path& dir) {
  return OwnedBy(dir, true) && OwnedBy(dir / kScratchMarker, false);
}

bool RemoveScratchDir(const fs::path& dir, std::string* why) {
  if (!IsScratchDir(dir)) {
    *why = fmt::format("{} was not made by idlechop for a run (no {} in it)", dir.string(),
                       kScratchMarker);
    return false;
  }
  // Under the lock, so that a run still using the directory keeps it; the lock file itself
  // is removed last, while held.
  const engine::FileLockResult lock =
      engine::RealFileSystem().Lock(dir / engine::SettingsStore::kLockName);
  if (lock.status != engine::FileLockResult::Status::kHeld) {
    *why = fmt::format("{} is in use ({})", dir.string(), lock.reason);
    return false;
  }
  std::vector<fs::path> files;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (!IsRunFile(name) || !OwnedBy(e.path(), false)) {
      *why = fmt::format("{} holds {}, which no run of idlechop writes there", dir.string(), name);
      return false;
    }
    files.push_back(e.path());
  }
  if (ec) {
    *why = fmt::format("cannot list {}: {}", dir.string(), ec.message());
    return false;
  }
  for (const fs::path& f : files)
    if (f.filename() != kScratchMarker) ::unlink(f.c_str());
  // The marker goes last: a directory cut short here is still known to be scratch.
  ::unlink((dir / kScratchMarker).c_str());
  if (::rmdir(dir.c_str()) != 0) {
    *why = fmt::format("cannot remove {}: {}", dir.string(), std::strerror(errno));
    return false;
  }
  return true;
}

void ClaimScratchDir(const fs::path& dir) {
  if (!IsScratchDir(dir)) return;
  if (::unlink((dir / kScratchMarker).c_str()) == 0)
    engine::log::Info("{} was a scratch directory of a run; it is now a data directory of yours",
                      dir.string());
}

}  // namespace app
