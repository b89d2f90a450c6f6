// A broken layout, text or sprite name: the game does not start half-built. It exits with
// status 2 and one line naming the file and the path, before anything is loaded or saved.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/run_program.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so callers that need the
// content check for that.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Changes the first occurrence only. The whole file is read before it is reopened with truncation,
// and the temporary stream closes at the end of its statement, so the program started next sees
// the full text. A failed ASSERT leaves this helper, not the test that called it.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = Read(file);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << file;
  text.replace(at, from.size(), to);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

TEST(BadData, EachFaultExitsTwoWithOneLineAndTheRecordUntouched) {
  // Per process: the release and sanitizer suites may run at the same time.
  const fs::path base =
      fs::temp_directory_path() / ("idlechop-bad-data-test-" + std::to_string(::getpid()));
  fs::remove_all(base);
  const fs::path store = base / "store";
  // A stored record from a good run.
  ASSERT_EQ(
      test::RunProgram("--headless --seconds 1 --data-dir '" + store.string() + "' >/dev/null 2>&1")
          .code,
      0);
  const std::string record = Read(store / "settings.kv");
  ASSERT_FALSE(record.empty());

  struct Case {
    std::string what;
    std::string file;  // under data/
    std::string from;
    std::string to;
    std::string expected;  // in the one line on stderr
  };
  const Case cases[] = {
      {"unknown key", "ui/tip.json", R"("panel": "UITip",)", R"("panel": "UITip", "colour": 1,)",
       "tip.json: colour: unknown member"},
      {"sprite that does not exist", "ui/main.json", R"("sprite": "icon_gold")",
       R"("sprite": "icon_golden")", "main.json: children[0].children[0].children[0].image.sprite"},
      {"text key that does not exist", "texts.json", R"("main.shop": "商店",)", "",
       "main.json: children[1].children[0].edit.Label.text.key: no text \"main.shop\""},
      {"child a panel binds is renamed", "ui/main.json", R"("name": "GoldText")",
       R"("name": "GoldLabel")", "main.json: UIMain: missing GoldText"},
      {"layout file missing", "ui/root.json", R"({"include": "tip"})", R"({"include": "tips"})",
       "root.json: children[2].include: no layout file \"tips.json\""},
      {"not JSON", "ui/start.json", R"("name": "UIStart",)", R"("name": "UIStart",,)",
       "start.json: not valid JSON"},
      {"an include name too long for a file name", "ui/root.json", R"({"include": "tip"})",
       "{\"include\": \"" + std::string(300, 'x') + "\"}",
       "root.json: children[2].include: \"" + std::string(64, 'x') + "…\" is no layout file name"},
      {"a NUL in an include name", "ui/root.json", R"({"include": "tip"})",
       R"({"include": "ti\u0000p"})", R"(root.json: children[2].include: "ti\u0000p" is no)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = base / "data";
    // A fresh copy for each case keeps the fault before it from being the one reported.
    fs::remove_all(data);
    fs::copy(IDLECHOP_DATA_DIR, data, fs::copy_options::recursive);
    Replace(data / c.file, c.from, c.to);
    // The order of the redirections matters: stderr first takes over the captured stdout, then
    // stdout alone is dropped. The other way round both would be lost.
    const test::ProgramRun run =
        test::RunProgram("--headless --seconds 1 --data '" + data.string() + "' --data-dir '" +
                         store.string() + "' 2>&1 >/dev/null");
    EXPECT_EQ(run.code, 2) << run.out;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
    // The first newline must also be the last character, so a second line fails. Empty output
    // would pass here, as npos equals 0 - 1, but the check above rules it out.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
    EXPECT_EQ(Read(store / "settings.kv"), record);
  }
  // A FIFO in place of a data file is refused at once, not waited on.
  const fs::path data = base / "data";
  fs::remove_all(data);
  fs::copy(IDLECHOP_DATA_DIR, data, fs::copy_options::recursive);
  // mkfifo fails on a path that exists, so the copied file goes first.
  fs::remove(data / "ui" / "tip.json");
  ASSERT_EQ(::mkfifo((data / "ui" / "tip.json").c_str(), 0600), 0);
  // Opening a FIFO that has no writer blocks a plain read; the time limit turns such a hang into a
  // wrong exit code.
  const test::ProgramRun run =
      test::RunProgram("--headless --seconds 1 --data '" + data.string() + "' --data-dir '" +
                           store.string() + "' 2>&1 >/dev/null",
                       "timeout 20 ");
  EXPECT_EQ(run.code, 2) << run.out;
  EXPECT_NE(run.out.find("tip.json: cannot be read: it is not a regular file"), std::string::npos)
      << run.out;
  fs::remove_all(base);
}

}  // namespace
