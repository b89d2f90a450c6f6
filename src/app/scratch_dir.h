#pragma once
// Directories the program makes for itself and removes again (a headless run's data directory
// without --data-dir, a simulation's DIR/data). Such a directory is only ever proved by a
// marker file the program writes in it when it makes it; a name alone proves nothing (a
// player may call a directory anything). Only the names a run writes there are removed: a
// scratch directory holding anything else is left as it is, and the log says so.
//
// A player who names a scratch directory as the data directory of a run that saves (a game,
// a headless run, an import, a simulation with --data-dir) makes it theirs: the marker goes,
// and the directory is never removed after that.

#include <filesystem>
#include <string>
#include <string_view>

namespace app {

inline constexpr const char* kScratchMarker = ".idlechop-scratch";

/// A new directory in `base` with `prefix` and random characters for its name, owner-only,
/// marked; empty (the reason in `error`) when it cannot be made.
std::filesystem::path MakeScratchDir(const std::filesystem::path& base, std::string_view prefix,
                                     std::string* error);
/// Marks `dir` (an empty directory this run just made) as scratch; false when it cannot.
bool MarkScratchDir(const std::filesystem::path& dir, std::string* error);
/// Whether `dir` is a directory (not a link) holding the marker as a regular file, both
/// belonging to this user.
bool IsScratchDir(const std::filesystem::path& dir);
/// Removes the scratch directory `dir` with the files a run leaves there (the store's files,
/// the log, the lock, the marker), under its lock. False, with the reason in `why`, when `dir`
/// is no scratch directory, another process holds its lock, or it holds anything else: then
/// nothing of it is removed.
bool RemoveScratchDir(const std::filesystem::path& dir, std::string* why);
/// The player named `dir` as their data directory: when it is a scratch directory, its
/// marker is removed (logged), so that no later run removes it.
void ClaimScratchDir(const std::filesystem::path& dir);

}  // namespace app
