// The stored form against the reference formatter (Mono's BinaryFormatter), both directions.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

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

/// Every class of a stream as one line per class: its name and library, then each member's
/// name, binary type and additional type info (library ids replaced by library names, since
/// the two writers may number libraries differently).
std::map<std::string, std::string> ClassLayouts(const std::string& bytes) {
  const game::nrbf::Graph g = game::nrbf::Read(bytes);
  const auto library = [&](std::int32_t id) {
    const auto it = g.libraries.find(id);
    return it == g.libraries.end() ? std::string("(system)") : it->second;
  };
  std::map<std::string, std::string> out;
  for (const auto& [id, o] : g.objects) {
    if (o.kind != game::nrbf::Object::Kind::kClass || !o.shape) continue;
    std::string text = fmt::format("{} in {}:", o.shape->name, library(o.libraryId));
    for (const game::nrbf::MemberInfo& m : o.shape->members)
      text += fmt::format(
          " {} {}/{}/{}/{};", m.name, static_cast<int>(m.type.type),
          static_cast<int>(m.type.primitive), m.type.className,
          m.type.type == game::nrbf::BinaryType::kClass ? library(m.type.libraryId) : "");
    out[o.shape->name] = text;
  }
  return out;
}

// Mono's BinaryFormatter, given our record's values, writes the same class layouts as ours:
// the same classes, member names, binary types and additional type info.
TEST(NrbfMonoTest, MonoWritesTheSameClassLayouts) {
  for (const Case& c : Cases()) {
    if (std::string_view(c.name) == "shared") continue;
    const auto mono = game::nrbf::Base64Decode(RunTool("write", test::RecordText(c.record)));
    ASSERT_TRUE(mono) << c.name;
    const auto theirs = ClassLayouts(*mono);
    const auto ours = ClassLayouts(game::EncodeUserData(c.record));
    EXPECT_EQ(ours, theirs) << c.name;
    EXPECT_EQ(ours.count("UserData"), 1u);
    EXPECT_EQ(ours.count("PlayerData"), 1u);
  }
}

// A record edited by Mono to hold values the game never reaches loads nowhere: the decoder
// refuses it, so import refuses it and start-up treats it as one that cannot be decoded.
TEST(NrbfMonoTest, ARecordEditedByMonoOutsideTheGamesReachIsRefused) {
  const std::pair<const char*, const char*> edits[] = {
      {"scene.0.goldMultiple=", "-2147483648"},
      {"scene.0.goldNumber=", "7ff8000000000000"},  // NaN
      {"diamondNumber=", "fff0000000000000"},       // -inf
      {"scene.0.sliceProhitLv=", "0"},
  };
  const std::string text = test::RecordText(test::ReachableRecord());
  for (const auto& [member, value] : edits) {
    std::string edited = text;
    const std::size_t at = edited.find(std::string("\n") + member);
    ASSERT_NE(at, std::string::npos) << member;
    const std::size_t start = at + 1 + std::strlen(member), end = edited.find('\n', start);
    edited.replace(start, end - start, value);
    const std::string b64 = RunTool("write", edited);
    EXPECT_NO_THROW(game::DecodeUserData(*game::nrbf::Base64Decode(b64))) << member;
    EXPECT_THROW(game::DecodeStoredRecord(b64), game::nrbf::FormatError) << member;
  }
}

}  // namespace
