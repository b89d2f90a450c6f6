// The stored form against the reference formatter (Mono's BinaryFormatter), both directions.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "game/core/nrbf/base64.h"
#include "game/economy/user_data_codec.h"
#include "game/record_fixture.h"

namespace {

// Runs the record tool with `input` on standard input; returns its standard output.
std::string RunTool(const std::string& mode, const std::string& input) {
  const auto in = std::filesystem::temp_directory_path() /
                  fmt::format("idlechop_mono_{}_{}.txt", ::getpid(), mode);
  std::ofstream(in, std::ios::binary) << input;
  const std::string cmd =
      fmt::format("'{}' '{}' {} < '{}'", IDLECHOP_MONO, IDLECHOP_RECORD_TOOL, mode, in.string());
  std::FILE* p = ::popen(cmd.c_str(), "r");
  EXPECT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  EXPECT_EQ(::pclose(p), 0) << "record tool failed: " << cmd;
  std::filesystem::remove(in);
  return out;
}

struct Case {
  const char* name;
  game::UserData record;
};

std::vector<Case> Cases() {
  game::UserData empty;  // default scenes, empty maps and lists, unset date-times
  game::UserData shared = test::RichRecord();
  shared.SetPlayerData(3, shared.playerDatas.at(0));  // one state under two keys
  return {{"rich", test::RichRecord()}, {"default", empty}, {"shared", shared}};
}

TEST(NrbfMonoTest, MonoReadsWhatWeWrite) {
  for (const Case& c : Cases()) {
    const std::string b64 = game::nrbf::Base64Encode(game::EncodeUserData(c.record));
    EXPECT_EQ(RunTool("print", b64), test::RecordText(c.record)) << c.name;
  }
}

TEST(NrbfMonoTest, WeReadWhatMonoWrites) {
  for (const Case& c : Cases()) {
    if (std::string_view(c.name) == "shared") continue;  // the text form cannot share states
    for (bool reversed : {false, true}) {
      const std::string b64 = RunTool("write", test::RecordText(c.record, reversed));
      const auto bytes = game::nrbf::Base64Decode(b64);
      ASSERT_TRUE(bytes) << c.name;
      const game::UserData back = game::DecodeUserData(*bytes);
      EXPECT_TRUE(back.Equals(c.record)) << c.name;
      EXPECT_EQ(test::RecordText(back), test::RecordText(c.record)) << c.name;
      // And what we write from it, Mono reads as the same record.
      EXPECT_EQ(RunTool("print", game::nrbf::Base64Encode(game::EncodeUserData(back))),
                test::RecordText(c.record))
          << c.name;
    }
  }
}

}  // namespace
