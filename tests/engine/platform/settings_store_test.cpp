// The settings store on the real file system and on a simulated disk that loses (or tears)
// what was not synced when the power goes.

#include "engine/platform/settings_store.h"

#include <filesystem>
#include <map>
#include <memory>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/platform/log.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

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

TEST(SettingsStoreTest, PersistsWithBackupAndOwnerOnlyFiles) {
  TempDir dir;
  {
    SettingsStore s(dir.path / "nested");
    EXPECT_FALSE(s.Get("UserData"));
    EXPECT_FALSE(fs::exists(dir.path / "nested"));  // nothing created until a change
    ASSERT_TRUE(s.Set("UserData", "first"));
    ASSERT_TRUE(s.Set("UserData", std::string("sec\nond\0:", 10)));
    ASSERT_TRUE(s.Set("other", ""));
  }
  SettingsStore s(dir.path / "nested");
  EXPECT_EQ(s.Get("UserData"), std::string("sec\nond\0:", 10));
  EXPECT_EQ(s.Get("other"), "");
  EXPECT_EQ(s.GetBackup("UserData"), std::string("sec\nond\0:", 10));  // before "other"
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
  EXPECT_EQ(SettingsStore(dir.path).GetBackup("k"), "old");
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

// A disk that keeps, per file, what was last synced, and per directory the entries as of the
// last directory sync. Crash() throws away everything else; with tearing, the last write
// that was not synced survives in part.
class SimDisk final : public engine::FileSystem {
 public:
  struct Crash {};
  int ops = 0;
  int crashAt = -1;  // the operation that the power loss interrupts
  bool tear = false;

  std::optional<std::string> Read(const fs::path& p) override {
    auto it = names_.find(p);
    if (it == names_.end()) return std::nullopt;
    return it->second->data;
  }
  bool Exists(const fs::path& p) override { return names_.count(p) != 0; }
  bool Write(const fs::path& p, std::string_view data) override {
    Step();
    auto& inode = names_[p];
    if (!inode) inode = std::make_shared<Inode>();
    inode->data = std::string(data);
    lastWrite_ = inode;
    return true;
  }
  bool Sync(const fs::path& p) override {
    Step();
    auto it = names_.find(p);
    if (it == names_.end()) return false;
    it->second->synced = it->second->data;
    if (lastWrite_ == it->second) lastWrite_.reset();
    return true;
  }
  bool Rename(const fs::path& from, const fs::path& to) override {
    Step();
    auto it = names_.find(from);
    if (it == names_.end()) return false;
    names_[to] = it->second;
    names_.erase(from);
    return true;
  }
  bool SyncDir(const fs::path&) override {
    Step();
    durableNames_ = names_;
    return true;
  }
  bool CreateDirs(const fs::path&) override { return true; }

  /// The disk as it comes back after the power loss.
  void PowerLoss() {
    if (tear && lastWrite_)
      lastWrite_->synced = lastWrite_->data.substr(0, lastWrite_->data.size() / 2);
    names_ = durableNames_;
    for (auto& [p, inode] : names_) inode->data = inode->synced;
    lastWrite_.reset();
    crashAt = -1;
  }

 private:
  struct Inode {
    std::string data, synced;
  };
  void Step() {
    if (ops++ == crashAt) {
      if (tear && lastWrite_) lastWrite_->data.resize(lastWrite_->data.size() / 2);
      throw Crash{};
    }
  }
  std::map<fs::path, std::shared_ptr<Inode>> names_, durableNames_;
  std::shared_ptr<Inode> lastWrite_;
};

TEST(SettingsStoreTest, PowerLossAtAnyStepKeepsTheLastOrThePreviousValue) {
  const fs::path dir = "/sim";
  for (bool tear : {false, true}) {
    for (int step = 0;; ++step) {
      SimDisk disk;
      {
        SettingsStore s(dir, disk);
        s.Set("UserData", "A");
        s.Set("UserData", "B");
      }
      disk.ops = 0;
      disk.crashAt = step;
      disk.tear = tear;
      bool crashed = false;
      try {
        SettingsStore s(dir, disk);
        s.Set("UserData", std::string(1000, 'C'));
      } catch (const SimDisk::Crash&) {
        crashed = true;
      }
      disk.PowerLoss();
      engine::log::Capture quiet;
      const auto v = SettingsStore(dir, disk).Get("UserData");
      ASSERT_TRUE(v) << "step " << step << " tear " << tear;
      EXPECT_TRUE(*v == "B" || *v == std::string(1000, 'C')) << "step " << step;
      if (!crashed) {
        EXPECT_EQ(*v, std::string(1000, 'C'));
        EXPECT_GT(step, 3);  // the save has several steps
        break;
      }
    }
  }
}

}  // namespace
