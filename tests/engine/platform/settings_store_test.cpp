// The settings store on the real file system (links, FIFOs, a second process) and on a
// simulated disk (I/O errors, a full disk, a kill or a power loss at every step of a save).

#include "engine/platform/settings_store.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/log.h"
#include "engine/platform/sim_disk.h"

namespace fs = std::filesystem;
using engine::SettingsStore;
using test::SimDisk;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() /
           ("idlechop_store_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path);
  }
  ~TempDir() { fs::remove_all(path); }
  static inline int counter = 0;
};

std::string Slurp(const fs::path& p) {
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return "(missing)";
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  std::fclose(f);
  return out;
}

void Spit(const fs::path& p, const std::string& text) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  ASSERT_TRUE(f) << p;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

TEST(SettingsStoreTest, PersistsWithBackupAndOwnerOnlyFiles) {
  TempDir dir;
  {
    SettingsStore inspect(dir.path / "nested", engine::RealFileSystem(),
                          SettingsStore::Access::kInspect);
    EXPECT_FALSE(inspect.Set("UserData", "refused"));
    EXPECT_FALSE(fs::exists(dir.path / "nested"));  // inspecting creates nothing
  }
  {
    SettingsStore s(dir.path / "nested");
    EXPECT_FALSE(s.Get("UserData"));
    ASSERT_TRUE(s.Set("UserData", "first"));
    ASSERT_TRUE(s.Set("UserData", std::string("sec\nond\0:", 10)));
    ASSERT_TRUE(s.Set("other", ""));
  }
  SettingsStore s(dir.path / "nested");
  EXPECT_EQ(s.Get("UserData"), std::string("sec\nond\0:", 10));
  EXPECT_EQ(s.Get("other"), "");
  SettingsStore inspect(dir.path / "nested", engine::RealFileSystem(),
                        SettingsStore::Access::kInspect);
  inspect.SetAside("test");  // on to the backup: the store before "other" was set
  EXPECT_EQ(inspect.Get("UserData"), std::string("sec\nond\0:", 10));
  EXPECT_FALSE(inspect.Has("other"));
  struct stat st;
  ASSERT_EQ(::stat(s.FilePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(s.BackupPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(s.TempPath()));
}

TEST(SettingsStoreTest, DamagedFileIsKeptAsideAndTheBackupUsed) {
  TempDir dir;
  {
    SettingsStore s(dir.path);
    s.Set("k", "old");
    s.Set("k", "new");
  }
  const fs::path main = dir.path / SettingsStore::kFileName;
  std::string text = SettingsStore::Serialize({{"k", "new"}});
  text[text.size() / 2] ^= 1;
  {
    std::FILE* f = std::fopen(main.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  engine::log::Capture log;
  SettingsStore s(dir.path);
  EXPECT_EQ(s.Get("k"), "old");
  EXPECT_TRUE(log.Contains("damaged"));
  EXPECT_FALSE(fs::exists(main));
  const fs::path aside = dir.path / "settings-damaged-1.txt";
  ASSERT_TRUE(fs::exists(aside));
  // The next save keeps the good backup instead of rotating the damaged file into it.
  s.Set("k", "newer");
  s.Set("k", "newest");
  SettingsStore inspect(dir.path, engine::RealFileSystem(), SettingsStore::Access::kInspect);
  EXPECT_EQ(inspect.Get("k"), "newest");
  EXPECT_EQ(Slurp(aside), text);
}

TEST(SettingsStoreTest, ParseRefusesEveryTornOrTamperedFile) {
  const std::string good = SettingsStore::Serialize({{"a", "1"}, {"UserData", "AAEAAAD/////"}});
  ASSERT_TRUE(SettingsStore::Parse(good));
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(SettingsStore::Parse(good.substr(0, n))) << n;
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] ^= 0x20;
    EXPECT_FALSE(SettingsStore::Parse(bad)) << i;
  }
}

const fs::path kDir = "/sim";
const fs::path kMain = kDir / SettingsStore::kFileName;
const fs::path kBackup = kDir / "settings.kv.bak";
const fs::path kTemp = kDir / "settings.kv.tmp";

// A store file that exists but cannot be read is no missing store: nothing is loaded, every
// change refuses, and not one byte of the disk changes, however often the game saves.
TEST(SettingsStoreTest, AnUnreadableFileMakesTheStoreUnusableAndUntouched) {
  struct Case {
    const char* name;
    fs::path file;
    SimDisk::Kind kind;
    const char* ioError;
  };
  const Case cases[] = {
      {"main with an I/O error", kMain, SimDisk::Kind::kRegular, "Input/output error"},
      {"main owned by another user", kMain, SimDisk::Kind::kRegular, "Permission denied"},
      {"main is a FIFO", kMain, SimDisk::Kind::kFifo, ""},
      {"backup with an I/O error", kBackup, SimDisk::Kind::kRegular, "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimDisk disk;
    disk.Put(kMain, SettingsStore::Serialize({{"UserData", "A"}}));
    disk.Put(kBackup, SettingsStore::Serialize({{"UserData", "B"}}));
    disk.Put(c.file, "unread", c.kind, c.ioError);
    const auto before = disk.Files();
    engine::log::Capture quiet;
    SettingsStore s(kDir, disk);
    ASSERT_TRUE(s.Problem());
    EXPECT_EQ(s.Problem()->file, c.file);
    EXPECT_NE(s.Problem()->Describe().find(c.file.string()), std::string::npos);
    EXPECT_FALSE(s.Get("UserData"));
    for (int save = 0; save < 3; ++save) EXPECT_FALSE(s.Set("UserData", "C"));
    EXPECT_FALSE(s.SetAside("unusable"));
    EXPECT_EQ(disk.Files(), before);
  }
}

TEST(SettingsStoreTest, RealFifoOrDirectoryInPlaceOfTheFileIsRefusedAtOnce) {
  TempDir dir;
  fs::create_directories(dir.path);
  ASSERT_EQ(::mkfifo((dir.path / SettingsStore::kFileName).c_str(), 0600), 0);
  engine::log::Capture quiet;
  {
    SettingsStore s(dir.path);  // would block forever on a blocking open
    ASSERT_TRUE(s.Problem());
    EXPECT_NE(s.Problem()->reason.find("not a regular file"), std::string::npos);
    EXPECT_FALSE(s.Set("k", "v"));
  }
  fs::remove(dir.path / SettingsStore::kFileName);
  fs::create_directories(dir.path / "settings.kv.bak" / "inside");
  SettingsStore s(dir.path);
  ASSERT_TRUE(s.Problem());
  EXPECT_EQ(s.Problem()->file, dir.path / "settings.kv.bak");
  EXPECT_TRUE(fs::exists(dir.path / "settings.kv.bak" / "inside"));
}

// Damaged files, and files whose contents the caller cannot use, are moved aside and never
// overwritten: with the main file gone and the backup damaged, the damaged backup survives the
// saves of a first run; a main file set aside is not rotated over a good backup.
TEST(SettingsStoreTest, FilesThatCannotBeUsedAreKeptAsideNeverOverwritten) {
  engine::log::Capture quiet;
  {
    SimDisk disk;
    disk.Put(kBackup, "damaged backup");
    SettingsStore s(kDir, disk);
    EXPECT_EQ(s.Damaged(), std::vector<fs::path>{kBackup});
    EXPECT_EQ(s.LoadedFrom(), SettingsStore::Source::kNone);
    ASSERT_TRUE(s.Set("UserData", "first run"));
    ASSERT_TRUE(s.Set("UserData", "second save"));
    EXPECT_EQ(disk.Files().at(kDir / "settings-damaged-1.txt"), "damaged backup");
  }
  {
    SimDisk disk;
    disk.Put(kMain, SettingsStore::Serialize({{"other", "x"}}));
    disk.Put(kBackup, SettingsStore::Serialize({{"UserData", "good"}}));
    SettingsStore s(kDir, disk);
    EXPECT_EQ(s.LoadedFrom(), SettingsStore::Source::kMain);
    EXPECT_TRUE(s.SetAside("it holds no UserData"));
    EXPECT_EQ(s.LoadedFrom(), SettingsStore::Source::kBackup);
    EXPECT_EQ(s.Get("UserData"), "good");
    ASSERT_TRUE(s.Set("UserData", "played on"));
    EXPECT_EQ(SettingsStore::Parse(disk.Files().at(kBackup))->at("UserData"), "good");
    EXPECT_EQ(disk.Files().at(kDir / "settings-unusable-1.txt"),
              SettingsStore::Serialize({{"other", "x"}}));
  }
  {
    // Inspecting reports and moves on, but leaves the disk as it is.
    SimDisk disk;
    disk.Put(kMain, "damaged main");
    disk.Put(kBackup, SettingsStore::Serialize({{"UserData", "good"}}));
    const auto before = disk.Files();
    SettingsStore s(kDir, disk, SettingsStore::Access::kInspect);
    EXPECT_EQ(s.Damaged(), std::vector<fs::path>{kMain});
    EXPECT_EQ(s.Get("UserData"), "good");
    EXPECT_FALSE(s.SetAside("inspecting"));
    EXPECT_EQ(disk.Files(), before);
  }
}

// A failed save (a full or read-only disk) leaves the disk exactly as it was, without a
// temporary file; a stale temporary file, or a link planted in its place, is removed first
// and never written through.
TEST(SettingsStoreTest, AFailedSaveLeavesNothingBehindAndLinksAreNeverFollowed) {
  engine::log::Capture quiet;
  SimDisk disk;
  disk.Put(kMain, SettingsStore::Serialize({{"UserData", "A"}}));
  SettingsStore s(kDir, disk);
  const auto before = disk.Files();
  disk.full = true;
  EXPECT_FALSE(s.Set("UserData", "B"));
  EXPECT_EQ(disk.Files(), before);
  disk.full = false;
  EXPECT_TRUE(s.Set("UserData", "C"));

  TempDir dir;
  fs::create_directories(dir.path);
  const fs::path target = dir.path / "victim";
  Spit(target, "precious");
  ::chmod(target.c_str(), 0644);
  fs::create_symlink(target, dir.path / "settings.kv.tmp");
  SettingsStore real(dir.path);
  ASSERT_FALSE(real.Problem());
  ASSERT_TRUE(real.Set("UserData", "saved"));
  EXPECT_EQ(Slurp(target), "precious");
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_FALSE(fs::exists(dir.path / "settings.kv.tmp"));
  EXPECT_EQ(SettingsStore(dir.path, engine::RealFileSystem(), SettingsStore::Access::kInspect)
                .Get("UserData"),
            "saved");
}

// A store opened for writing locks the directory for its life, once: a second store on the
// same directory, in this process or another, is refused until the first is gone.
TEST(SettingsStoreTest, TheDirectoryLockIsTakenOnceAndRefusesASecondWriter) {
  SimDisk disk;
  {
    SettingsStore s(kDir, disk);
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(s.Set("UserData", std::to_string(i)));
    EXPECT_EQ(disk.lockCalls, 1);
  }
  disk.lockedElsewhere = true;
  engine::log::Capture quiet;
  const auto before = disk.Files();
  SettingsStore second(kDir, disk);
  ASSERT_TRUE(second.Problem());
  EXPECT_EQ(second.Problem()->kind, engine::StoreProblem::Kind::kLocked);
  EXPECT_FALSE(second.Get("UserData"));
  EXPECT_FALSE(second.Set("UserData", "overwrite"));
  EXPECT_EQ(disk.Files(), before);

  TempDir dir;
  auto first = std::make_unique<SettingsStore>(dir.path);
  ASSERT_FALSE(first->Problem());
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    engine::log::SetStderr(false);
    SettingsStore other(dir.path);
    ::_exit(other.Problem() && other.Problem()->kind == engine::StoreProblem::Kind::kLocked ? 0
                                                                                            : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process got in";
  EXPECT_TRUE(SettingsStore(dir.path).Problem());  // this process too
  first.reset();
  EXPECT_FALSE(SettingsStore(dir.path).Problem());
}

// No lock, no write: a lock file that is a directory, a link (dangling or not) or a file that
// cannot be opened makes the store unusable, with the reason, and leaves every file as it was.
TEST(SettingsStoreTest, WithoutTheLockNothingIsReadOrWritten) {
  engine::log::Capture quiet;
  {
    SimDisk disk;
    disk.Put(kMain, SettingsStore::Serialize({{"UserData", "A"}}));
    disk.lockUnavailable = "Permission denied";
    const auto before = disk.Files();
    SettingsStore s(kDir, disk);
    ASSERT_TRUE(s.Problem());
    EXPECT_EQ(s.Problem()->kind, engine::StoreProblem::Kind::kUnlockable);
    EXPECT_NE(s.Problem()->Describe().find("Permission denied"), std::string::npos);
    EXPECT_FALSE(s.Set("UserData", "B"));
    EXPECT_EQ(disk.Files(), before);
  }
  struct Case {
    const char* name;
    const char* reason;
    void (*plant)(const fs::path& lock, const fs::path& dir);
  };
  const Case cases[] = {
      {"a directory", "directory",
       [](const fs::path& lock, const fs::path&) { fs::create_directories(lock / "inside"); }},
      {"a link to a file", "symbolic link",
       [](const fs::path& lock, const fs::path& dir) {
         Spit(dir / "elsewhere", "");
         fs::create_symlink(dir / "elsewhere", lock);
       }},
      {"a dangling link", "symbolic link",
       [](const fs::path& lock, const fs::path& dir) {
         fs::create_symlink(dir / "nowhere", lock);
       }},
      {"a FIFO", "not a regular file",
       [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directories(dir.path);
    Spit(dir.path / SettingsStore::kFileName, SettingsStore::Serialize({{"UserData", "A"}}));
    c.plant(dir.path / SettingsStore::kLockName, dir.path);
    SettingsStore s(dir.path);
    ASSERT_TRUE(s.Problem());
    EXPECT_EQ(s.Problem()->kind, engine::StoreProblem::Kind::kUnlockable);
    EXPECT_NE(s.Problem()->Describe().find(c.reason), std::string::npos) << s.Problem()->Describe();
    EXPECT_FALSE(s.Set("UserData", "B"));
    EXPECT_EQ(SettingsStore::Parse(Slurp(dir.path / SettingsStore::kFileName))->at("UserData"),
              "A");
    EXPECT_FALSE(fs::exists(dir.path / "nowhere"));
  }
}

// A temporary file that is a regular file but cannot be read may be the newest complete save
// (the main file gone, a kill between the renames): it stops the store, is never removed and
// the backup is not loaded in its place. A link or FIFO there is no save: logged and ignored.
TEST(SettingsStoreTest, AnUnreadableTemporaryFileIsNeverRemovedOrPassedOver) {
  engine::log::Capture log;
  {
    SimDisk disk;
    disk.Put(kBackup, SettingsStore::Serialize({{"UserData", "older"}}));
    disk.Put(kTemp, SettingsStore::Serialize({{"UserData", "newest"}}), SimDisk::Kind::kRegular,
             "Permission denied");
    const auto before = disk.Files();
    SettingsStore s(kDir, disk);
    ASSERT_TRUE(s.Problem());
    EXPECT_EQ(s.Problem()->file, kTemp);
    EXPECT_FALSE(s.Get("UserData"));
    EXPECT_FALSE(s.Set("UserData", "first run"));
    EXPECT_EQ(disk.Files(), before);
  }
  {
    SimDisk disk;
    disk.Put(kMain, SettingsStore::Serialize({{"UserData", "A"}}));
    disk.Put(kTemp, "", SimDisk::Kind::kFifo);
    SettingsStore s(kDir, disk);
    ASSERT_FALSE(s.Problem());
    EXPECT_EQ(s.Get("UserData"), "A");
    EXPECT_TRUE(log.Contains("settings.kv.tmp"));
  }
}

/// Two saves, then a third that is interrupted at `step`; what the next start loads.
struct Interrupted {
  std::optional<std::string> loaded;
  bool crashed = false;
  std::string step;
  bool written = false;  // the new contents were completely created before the kill
};
Interrupted InterruptSave(int step, bool powerLoss, bool tear) {
  SimDisk disk;
  {
    SettingsStore s(kDir, disk);
    s.Set("UserData", "A");
    s.Set("UserData", "B");
  }
  disk.TakeSteps();
  disk.crashAt = step;
  disk.tear = tear;
  Interrupted r;
  try {
    SettingsStore s(kDir, disk);
    s.Set("UserData", std::string(1000, 'C'));
  } catch (const SimDisk::Crash&) {
    r.crashed = true;
  }
  const auto steps = disk.TakeSteps();
  r.written = std::find(steps.begin(), steps.end(), "create settings.kv.tmp") != steps.end();
  r.step = r.crashed ? "before step " + std::to_string(step) + " (after '" +
                           (steps.empty() ? "nothing" : steps.back()) + "')"
                     : "no crash";
  if (powerLoss) disk.PowerLoss();
  engine::log::Capture quiet;
  r.loaded = SettingsStore(kDir, disk).Get("UserData");
  return r;
}

TEST(SettingsStoreTest, AKillAtEveryStepOfASaveLeavesTheNewestCompleteRecord) {
  int newest = 0;
  for (int step = 0;; ++step) {
    const Interrupted r = InterruptSave(step, false, false);
    SCOPED_TRACE(r.step);
    ASSERT_TRUE(r.loaded);
    EXPECT_EQ(*r.loaded, r.written ? std::string(1000, 'C') : "B");
    newest += r.written;
    if (!r.crashed) {
      EXPECT_GT(step, 4);  // the save has several steps
      break;
    }
  }
  EXPECT_GE(newest, 3);  // kills after the write, between and after the renames
}

TEST(SettingsStoreTest, PowerLossAtAnyStepKeepsTheLastOrThePreviousValue) {
  for (bool tear : {false, true}) {
    for (int step = 0;; ++step) {
      const Interrupted r = InterruptSave(step, true, tear);
      SCOPED_TRACE(r.step + (tear ? ", torn" : ""));
      ASSERT_TRUE(r.loaded);
      EXPECT_TRUE(*r.loaded == "B" || *r.loaded == std::string(1000, 'C'));
      if (!r.crashed) break;
    }
  }
}

}  // namespace
