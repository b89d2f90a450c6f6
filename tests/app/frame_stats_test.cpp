// Frame statistics: the file's summary and rows, and a screenshot run that writes them.

#include "app/frame_stats.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/render/xvfb.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The first frame is never counted over the budget (it waits for the driver and the art by
// design); the worst frames come by whole time with their work; a note's commas do not split
// its CSV row.
TEST(FrameStats, SummaryCountsLateFramesAfterTheFirstAndShowsTheWorstWithTheirWork) {
  app::FrameStats stats;
  stats.Add({.frame = 0,
             .ownMs = 45,
             .updateMs = 5,
             .renderMs = 50,
             .waitMs = 10,
             .wholeMs = 60,
             .cpuMs = 61,
             .did = "first"});
  stats.Add({.frame = 1,
             .ownMs = 0.2,
             .updateMs = 0.1,
             .renderMs = 0.1,
             .wholeMs = 3,
             .cpuMs = 4,
             .did = {}});
  stats.Add({.frame = 2,
             .ownMs = 9.5,
             .updateMs = 0.5,
             .renderMs = 9,
             .wholeMs = 20,
             .cpuMs = 80,
             .did = "2 meshes uploaded, 33 glyphs made"});
  stats.Add({.frame = 3,
             .ownMs = 0.2,
             .updateMs = 0.1,
             .renderMs = 0.1,
             .wholeMs = 16.6,
             .cpuMs = 4,
             .did = {}});
  const std::vector<std::string> lines = Lines(stats.Text());
  ASSERT_GE(lines.size(), 4u + 1 + 4 + 1 + 4);
  EXPECT_EQ(lines[0], "# frames 4");
  EXPECT_EQ(lines[1], "# own ms: median 9.500, p99 45.000, max 45.000");
  EXPECT_EQ(lines[3], "# frames after the first over 16.7 ms: 1");
  EXPECT_EQ(lines[5], "#   frame 0: whole 60.000 ms, own 45.000 ms, cpu 61.000 ms: first");
  EXPECT_EQ(lines[6],
            "#   frame 2: whole 20.000 ms, own 9.500 ms, cpu 80.000 ms: 2 meshes uploaded, 33 "
            "glyphs made");
  EXPECT_EQ(lines[8], "#   frame 1: whole 3.000 ms, own 0.200 ms, cpu 4.000 ms: nothing new");
  EXPECT_EQ(lines[9], "frame,own_ms,update_ms,render_ms,gl_wait_ms,whole_ms,cpu_ms,did");
  EXPECT_EQ(lines[10], "0,45.0000,5.0000,50.0000,10.0000,60.0000,61.0000,first");
  EXPECT_EQ(lines[12],
            "2,9.5000,0.5000,9.0000,0.0000,20.0000,80.0000,2 meshes uploaded; 33 glyphs made");
  EXPECT_EQ(lines.size(), 14u);
}

TEST(FrameStats, AScreenshotRunWritesARowPerFrameAndTheFirstFramesWork) {
  testing_support::Xvfb xvfb;
  if (xvfb.Display().empty()) GTEST_SKIP() << "NO X SERVER: the screenshot run did not run";
  const fs::path dir =
      fs::temp_directory_path() / ("idlechop-frame-stats-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "frames.txt";
  const test::ProgramRun run =
      test::RunProgram("--screenshot '" + (dir / "shot.png").string() +
                           "' --frames 12 --frame-stats '" + file.string() + "' 2>&1",
                       // A window loads the GL driver and D-Bus, which keep allocations for
                       // the life of the process and are unloaded at its exit, so that no
                       // suppression can name them: the leak check is off for this program
                       // (the sanitizer build still checks its memory accesses).
                       "ASAN_OPTIONS=detect_leaks=0 timeout 60 ");
  ASSERT_EQ(run.code, 0) << run.out;
  std::ifstream in(file);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::vector<std::string> lines = Lines(text);
  ASSERT_FALSE(lines.empty()) << "no frame statistics written";
  EXPECT_EQ(lines[0], "# frames 12");
  auto header = std::find(lines.begin(), lines.end(),
                          "frame,own_ms,update_ms,render_ms,gl_wait_ms,whole_ms,cpu_ms,did");
  ASSERT_NE(header, lines.end()) << text;
  EXPECT_EQ(lines.end() - header, 13) << text;
  // The first frame builds the UI's whole tree on screen: its row says so.
  EXPECT_EQ(header[1].rfind("0,", 0), 0u) << header[1];
  EXPECT_NE(header[1].find("objects +"), std::string::npos) << header[1];
  fs::remove_all(dir);
}

}  // namespace
