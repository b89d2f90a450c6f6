// idlechop save show|export|import, run as the real program against a data directory: what it
// prints, and that it refuses bad input, a damaged or unreadable store and a running game
// without changing one byte.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/run_program.h"
#include "engine/platform/log.h"
#include "engine/platform/settings_store.h"
#include "game/core/nrbf/base64.h"
#include "game/economy/user_data_codec.h"
#include "game/record_fixture.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
  int code;
  std::string out, err;
};

class SaveToolTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("idlechop_savetool_" + std::to_string(::getpid()));
  void SetUp() override { fs::remove_all(dir); }
  void TearDown() override { fs::remove_all(dir); }

  ToolRun Tool(const std::string& args, const std::string& stdinText = "") {
    const fs::path in = dir.string() + ".in", err = dir.string() + ".err";
    std::ofstream(in, std::ios::binary) << stdinText;
    // timeout: a tool that blocks on a FIFO fails the test instead of hanging it.
    const test::ProgramRun run =
        test::RunProgram("save " + args + " --data-dir '" + dir.string() + "' < '" + in.string() +
                             "' 2> '" + err.string() + "'",
                         "timeout 20 ");
    ToolRun r{};
    r.code = run.code;
    r.out = run.out;
    std::ifstream e(err);
    r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    fs::remove(in);
    fs::remove(err);
    return r;
  }

  std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  /// Every file of the data directory with its contents, the log aside (a refused run says
  /// there why it stopped).
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename() != "idlechop.log")
        out[e.path().filename().string()] = e.is_regular_file() ? Slurp(e.path()) : "(not a file)";
    return out;
  }
  void PutStoreFile(const std::string& name, const std::map<std::string, std::string>& entries) {
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << engine::SettingsStore::Serialize(entries);
  }
  static std::string Stored(const game::UserData& d) {
    return game::nrbf::Base64Encode(game::EncodeUserData(d));
  }
  static int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
};

TEST_F(SaveToolTest, NoRecordExitsOne) {
  for (const char* action : {"show", "export"}) {
    const ToolRun r = Tool(action);
    EXPECT_EQ(r.code, 1) << action;
    EXPECT_NE(r.err.find("no stored record"), std::string::npos);
  }
}

TEST_F(SaveToolTest, ImportThenShowAndExport) {
  const std::string b64 = Stored(test::ReachableRecord());
  const fs::path file = dir.string() + ".b64";
  // As `base64` writes it: 76 columns and a final line break.
  std::string wrapped;
  for (std::size_t i = 0; i < b64.size(); i += 76) wrapped += b64.substr(i, 76) + "\n";
  std::ofstream(file) << "  " << wrapped;
  ASSERT_EQ(Tool("import '" + file.string() + "'").code, 0);
  fs::remove(file);

  const ToolRun exported = Tool("export");
  EXPECT_EQ(exported.code, 0);
  EXPECT_EQ(exported.out, b64 + "\n");
  EXPECT_NE(exported.err.find("reading " + (dir / "settings.kv").string()), std::string::npos);

  const ToolRun shown = Tool("show");
  ASSERT_EQ(shown.code, 0) << shown.err;
  const auto j = nlohmann::ordered_json::parse(shown.out);
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys.front(), "isOpenLitmit");
  EXPECT_EQ(keys[13], "adsItemTime");
  EXPECT_EQ(keys.back(), "BoardAdsNum");
  EXPECT_EQ(j["onLineTime"], "2026-12-23T04:05:06.1234567");
  EXPECT_EQ(j["limitEndTime"], "0001-01-01T00:00:00.0000000");
  EXPECT_EQ(j["FruitAdsNum"]["-7"], 2);
  EXPECT_EQ(j["playerDatas"].size(), 3u);
  EXPECT_EQ(j["playerDatas"]["1"]["FruitIds"], nlohmann::json({31, 32, 33, 34, 35, 36}));
  EXPECT_NE(shown.out.find("\"sliceProhit\": 0.10000000000000001"), std::string::npos);
  EXPECT_NE(shown.out.find("\"goldNumber\": 9007199254740992"), std::string::npos);
  EXPECT_EQ(j["playerDatas"]["0"]["goldNumber"].get<double>(), 1.2345678901234567e300);
}

TEST_F(SaveToolTest, RefusedImportLeavesTheStoreAsItWas) {
  const std::string good = Stored(test::ReachableRecord());
  ASSERT_EQ(Tool("import -", good).code, 0);
  ASSERT_EQ(Tool("import -", good).code, 0);  // now with a backup too
  const auto before = Files();

  const std::string valid = game::EncodeUserData(test::ReachableRecord());
  game::UserData nanGold = test::ReachableRecord(), minMultiple = test::ReachableRecord(),
                 noMainScene = test::ReachableRecord();
  nanGold[0].goldNumber = std::nan("");
  minMultiple[0].goldMultiple = std::numeric_limits<std::int32_t>::min();
  noMainScene.playerDatas.erase(0);
  const std::string cases[] = {
      "",
      "garbage",
      "AAEAAAD/////AQ==",
      game::nrbf::Base64Encode(valid.substr(0, valid.size() / 2)),
      game::nrbf::Base64Encode("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00"
                               "\x00\x06\x01\x00\x00\x00\x01x\x0b"),
      Stored(nanGold),
      Stored(minMultiple),
      Stored(noMainScene),
      std::string((1u << 20) + 1, 'A')};
  for (const std::string& text : cases) {
    const ToolRun r = Tool("import -", text);
    EXPECT_EQ(r.code, 2) << text.substr(0, 80);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
  }
  // Files that are no record file at all: one line and exit 2, never an abort.
  for (const std::string& file : {std::string("/nonexistent/file"),
                                  fs::temp_directory_path().string(), std::string("/dev/zero")}) {
    const ToolRun r = Tool("import '" + file + "'");
    EXPECT_EQ(r.code, 2) << file;
    EXPECT_EQ(Lines(r.err), 1) << file << ": " << r.err;
  }
  EXPECT_EQ(before, Files());
}

// show and export change nothing: a damaged main file stays where it is, the backup is
// printed with a note and the exit is 1; an unreadable store (here a FIFO) is refused at once.
TEST_F(SaveToolTest, InspectingADamagedOrUnreadableStoreChangesNothing) {
  PutStoreFile("settings.kv", {{"UserData", "garbage"}});
  PutStoreFile("settings.kv.bak", {{"UserData", Stored(test::ReachableRecord())}});
  const auto before = Files();
  for (const char* action : {"show", "export"}) {
    const ToolRun r = Tool(action);
    EXPECT_EQ(r.code, 1) << action;
    EXPECT_NE(r.err.find("reading the backup " + (dir / "settings.kv.bak").string()),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("does not decode"), std::string::npos) << r.err;
    EXPECT_FALSE(r.out.empty());
    EXPECT_EQ(Files(), before) << action;
  }
  std::ofstream(dir / "settings.kv", std::ios::binary) << "torn";
  EXPECT_EQ(Tool("show").code, 1);
  EXPECT_TRUE(fs::exists(dir / "settings.kv"));

  fs::remove(dir / "settings.kv");
  ASSERT_EQ(::mkfifo((dir / "settings.kv").c_str(), 0600), 0);
  for (const char* action : {"show", "export", "import -"}) {
    const ToolRun r = Tool(action, Stored(test::ReachableRecord()));
    EXPECT_EQ(r.code, 2) << action;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  }
}

// While a game holds the data directory, import refuses (the game's next save would undo it)
// and a second game refuses to start; inspecting still works.
TEST_F(SaveToolTest, ARunningGameKeepsImportAndASecondGameOut) {
  ASSERT_EQ(Tool("import -", Stored(test::ReachableRecord())).code, 0);
  const auto before = Files();
  engine::log::Capture quiet;
  engine::SettingsStore game(dir);  // this test plays the running game
  ASSERT_FALSE(game.Problem());
  game::UserData other = test::ReachableRecord();
  other.sliceNum = 1;
  const ToolRun r = Tool("import -", Stored(other));
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("in use by another copy of the game"), std::string::npos) << r.err;
  EXPECT_EQ(Tool("show").code, 0);

  const test::ProgramRun second = test::RunProgram(
      "--headless --seconds 5 --data-dir '" + dir.string() + "' 2>&1", "timeout 60 ");
  EXPECT_EQ(second.code, 2);
  EXPECT_NE(second.out.find(dir.string() + " is in use by another copy of the game"),
            std::string::npos)
      << second.out;
  EXPECT_EQ(Files(), before);
}

// A write error on standard output is an error: show, export and the balance sheet to a full
// disk exit non-zero with a line on stderr instead of leaving an empty file behind a 0.
TEST_F(SaveToolTest, AWriteErrorOnStandardOutputIsAnError) {
  ASSERT_EQ(Tool("import -", Stored(test::ReachableRecord())).code, 0);
  for (const char* args : {"save show", "save export", "economy --levels 3"}) {
    SCOPED_TRACE(args);
    const test::ProgramRun run = test::RunProgram(
        std::string(args) +
        (std::string(args).starts_with("save") ? " --data-dir '" + dir.string() + "'" : "") +
        " 2>&1 >/dev/full");
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.out.find("cannot write the standard output"), std::string::npos) << run.out;
  }
}

// A screenshot of a stored game only reads: whatever holds the lock (another game, three
// other screenshots), with a damaged main file and a save cut short, it shows the stored
// record, never a first-run one, and leaves every file as it was; a store it cannot read is
// refused with the file's name.
TEST_F(SaveToolTest, AScreenshotOfAStoredGameReadsItWhateverHoldsTheLockAndChangesNothing) {
  game::UserData record = test::ReachableRecord();
  PutStoreFile("settings.kv", {{"UserData", "garbage"}});
  PutStoreFile("settings.kv.bak", {{"UserData", Stored(test::ReachableRecord())}});
  PutStoreFile("settings.kv.tmp", {{"UserData", Stored(record)}});
  engine::log::Capture quiet;
  const int lock = ::open((dir / "idlechop.lock").c_str(), O_RDWR | O_CREAT, 0600);  // a game
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  const auto before = Files();
  // The picture replaces a link planted under its name instead of writing through it.
  const fs::path victim = dir.string() + ".victim";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, dir.string() + ".png");
  const std::string shot =
      "--screenshot '" + dir.string() + ".png' --frames 2 --data-dir '" + dir.string() + "' 2>&1";
  // The program's leak check stays off in a window: the GL driver and D-Bus keep allocations
  // whose libraries unload with their names (the in-process window tests suppress them).
  const std::string xvfb =
      "ASAN_OPTIONS=detect_leaks=0 timeout 60 xvfb-run -a -s '-screen 0 800x1400x24' ";
  std::vector<std::FILE*> parallel;
  for (int i = 0; i < 3; ++i)
    parallel.push_back(
        ::popen((xvfb + "'" IDLECHOP_PROGRAM "' " + shot + " >/dev/null").c_str(), "r"));
  const test::ProgramRun run = test::RunProgram(shot, xvfb);
  for (std::FILE* p : parallel) ::pclose(p);
  EXPECT_EQ(run.code, 0) << run.out;
  EXPECT_NE(run.out.find("showing the record of " + (dir / "settings.kv.tmp").string()),
            std::string::npos)
      << run.out;
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(Slurp(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(dir.string() + ".png"));
  fs::remove(victim);
  ::close(lock);
  fs::remove(dir.string() + ".png");

  fs::remove(dir / "settings.kv");
  fs::create_directories(dir / "settings.kv");
  const test::ProgramRun refused = test::RunProgram(shot, xvfb);
  EXPECT_EQ(refused.code, 2) << refused.out;
  EXPECT_NE(refused.out.find((dir / "settings.kv").string()), std::string::npos) << refused.out;
  EXPECT_FALSE(fs::exists(dir.string() + ".png"));
}

// Import takes only what the game can save again: counters at their maximum load and save
// (they stay there), and a record whose stored form would pass the size a start reads (here
// every scene sharing one long list, written once per scene) is refused, the store untouched.
TEST_F(SaveToolTest, ImportRefusesARecordTheGameCouldNotSaveAgain) {
  ASSERT_EQ(Tool("import -", Stored(test::ReachableRecord())).code, 0);
  const auto before = Files();
  game::UserData shared = test::ReachableRecord();
  auto scene = std::make_shared<game::PlayerData>(*shared.playerDatas.at(0));
  scene->FruitIds.assign(80000, 0);
  for (int id = 0; id < 40; ++id) shared.playerDatas[id] = scene;
  const std::string text = game::nrbf::Base64Encode(game::EncodeUserData(shared));
  ASSERT_LT(text.size(), 1u << 20) << "the fixture must be an import the size check lets in";
  const ToolRun r = Tool("import -", text);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("more than"), std::string::npos) << r.err;
  EXPECT_TRUE(Files() == before) << "the store changed";

  game::UserData counted = test::ReachableRecord();
  counted.watchAdsNum = counted.sliceFruitNum = std::numeric_limits<std::int32_t>::max();
  counted.FruitAdsNum[1] = std::numeric_limits<std::int32_t>::max();
  ASSERT_EQ(Tool("import -", Stored(counted)).code, 0);
  const test::ProgramRun played =
      test::RunProgram("--headless --seconds 40 --autoplay --tap-every 0.2 --data-dir '" +
                           dir.string() + "' 2>&1 >/dev/null",
                       "timeout 120 ");
  EXPECT_EQ(played.code, 0) << played.out;
  const ToolRun shown = Tool("show");
  EXPECT_EQ(shown.code, 0) << shown.err;
  EXPECT_NE(shown.out.find("\"watchAdsNum\": 2147483647"), std::string::npos);
}

// No lock, no write: an import into a directory whose lock file is a directory or a dangling
// link refuses with the reason instead of writing beside a game it cannot see.
TEST_F(SaveToolTest, ImportWithoutTheLockRefuses) {
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a dangling link" : "a directory");
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (link)
      fs::create_symlink(dir / "nowhere", dir / "idlechop.lock");
    else
      fs::create_directories(dir / "idlechop.lock");
    const ToolRun r = Tool("import -", Stored(test::ReachableRecord()));
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("nothing is written without the lock"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "settings.kv"));
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
  }
}

}  // namespace
