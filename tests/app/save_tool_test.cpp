// idlechop save show|export|import, run as the real program against a data directory.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/run_program.h"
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
    const test::ProgramRun run =
        test::RunProgram("save " + args + " --data-dir '" + dir.string() + "' < '" + in.string() +
                         "' 2> '" + err.string() + "'");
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
};

TEST_F(SaveToolTest, NoRecordExitsOne) {
  for (const char* action : {"show", "export"}) {
    const ToolRun r = Tool(action);
    EXPECT_EQ(r.code, 1) << action;
    EXPECT_NE(r.err.find("no stored record"), std::string::npos);
  }
}

TEST_F(SaveToolTest, ImportThenShowAndExport) {
  const std::string b64 = game::nrbf::Base64Encode(game::EncodeUserData(test::RichRecord()));
  const fs::path file = dir.string() + ".b64";
  std::ofstream(file) << b64 << "\n";
  ASSERT_EQ(Tool("import '" + file.string() + "'").code, 0);
  fs::remove(file);

  const ToolRun exported = Tool("export");
  EXPECT_EQ(exported.code, 0);
  EXPECT_EQ(exported.out, b64 + "\n");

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
  const std::string good = game::nrbf::Base64Encode(game::EncodeUserData(test::RichRecord()));
  ASSERT_EQ(Tool("import -", good).code, 0);
  ASSERT_EQ(Tool("import -", good).code, 0);  // now with a backup too
  std::map<std::string, std::string> before;
  for (const auto& e : fs::directory_iterator(dir)) before[e.path().string()] = Slurp(e.path());

  const std::string valid = game::EncodeUserData(test::RichRecord());
  const std::string cases[] = {
      "", "garbage",
      "AAEAAAD/////AQ==", game::nrbf::Base64Encode(valid.substr(0, valid.size() / 2)),
      game::nrbf::Base64Encode("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00"
                               "\x00\x06\x01\x00\x00\x00\x01x\x0b")};
  for (const std::string& text : cases) {
    const ToolRun r = Tool("import -", text);
    EXPECT_EQ(r.code, 2) << text;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(Tool("import '/nonexistent/file'").code, 2);
  std::map<std::string, std::string> after;
  for (const auto& e : fs::directory_iterator(dir)) after[e.path().string()] = Slurp(e.path());
  EXPECT_EQ(before, after);
}

}  // namespace
