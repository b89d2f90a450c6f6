// idlechop: parses the command line and hands over to one run mode.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/options.h"
#include "app/simulate.h"
#include "content/data_reader.h"

namespace {

/// Longest headless run: the frame count must stay a 64-bit integer, and longer runs are
/// mistakes (ten years of game time).
constexpr double kMaxSeconds = 10.0 * 365 * 24 * 3600;

/// A finite number in [lo, hi] ("nan" and "inf" are numbers to strtod and pass a plain range
/// check: NaN compares false with both ends).
CLI::Validator FiniteIn(double lo, double hi, std::string what) {
  // The lambda captures by value because the validator outlives this call. A returned text is the
  // refusal, and an empty one accepts the value.
  return CLI::Validator(
      [lo, hi, what](std::string& text) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // The empty check is needed because strtod reads "" as 0 and leaves end on the terminator.
        // Trailing characters, as in "5s", stop end early, and an overflow such as "1e999" becomes
        // infinite and is refused.
        if (text.empty() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi)
          return fmt::format("must be {} from {} to {}", what, lo, hi);
        return {};
      },
      "NUMBER");
}

/// A seed: decimal digits that fit 64 bits (CLI11 would take "-1" as 2^64 - 1 and "" as 0).
const CLI::Validator kSeed(
    [](std::string& text) -> std::string {
      std::uint64_t v = 0;
      // from_chars takes no sign or leading space for an unsigned type and reports a value over 64
      // bits through ec. The ptr test refuses a tail: "12x" parses 12 but stops before the end.
      const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        return "must be a whole number from 0 to 18446744073709551615";
      return {};
    },
    "SEED");

/// An empty file or directory name would silently mean "none given".
const CLI::Validator kNotEmpty(
    [](std::string& text) -> std::string { return text.empty() ? "must not be empty" : ""; },
    "NAME");

}  // namespace

// Runs in three stages: declare the options, parse them, then turn the plain strings into typed
// settings and start one mode. The locals bound to options must live until the parse is over,
// because CLI11 writes to them by reference.
int main(int argc, char** argv) {
  CLI::App cli{"idlechop — an idle chopping game"};
  // At most one subcommand is accepted. None at all is valid too and leads to the headless,
  // screenshot or windowed game.
  cli.require_subcommand(0, 1);
  app::Options opt;
  bool headless = false;
  // The values set here stand when an option is absent. An empty string means "not given" further
  // down, which is why the name options refuse empty text.
  std::string host, ads = "on", shop = "on", dataDir, gameData, hostOrders, hostAnswer = "success";

  cli.add_option("--data-dir", dataDir, "where the settings store lives")->check(kNotEmpty);
  cli.add_option("--data", gameData,
                 "where the game's data files are (default: beside the program; "
                 "IDLECHOP_DATA overrides)")
      ->check(kNotEmpty);
  // The pointer is kept so that the options below can name this one in needs().
  CLI::Option* hostOption = cli.add_option("--host", host, "attach a simulated host activity")
                                ->check(CLI::IsMember({"sim"}));
  // The simulated host's settings need it: given alone they would be accepted and do nothing.
  cli.add_option("--ads", ads, "the simulated host's ad switch")
      ->check(CLI::IsMember({"on", "off"}))
      ->needs(hostOption);
  cli.add_option("--shop", shop, "the simulated host's shop switch")
      ->check(CLI::IsMember({"on", "off"}))
      ->needs(hostOption);
  cli.add_option("--host-orders", hostOrders, "paid orders the simulated host still owes, e.g. 1,3")
      ->check([](const std::string& text) {
        // The vector is thrown away: this pass only decides whether the text is acceptable, and
        // the list is parsed again into the options after the command line is read.
        std::vector<int> orders;
        return !text.empty() && app::ParseOrderList(text, orders)
                   ? ""
                   : "expected positive order numbers: 1,3";
      })
      ->needs(hostOption);
  cli.add_option("--host-answer", hostAnswer, "how the simulated host answers when headless")
      ->check(CLI::IsMember({"success", "fail", "none"}))
      ->needs(hostOption);
  // Kept as a pointer for the exclusion declared on --frame-stats.
  CLI::Option* headlessFlag =
      cli.add_flag("--headless", headless, "run the game loop without a window");
  cli.add_option("--seconds", opt.seconds, "game seconds to run headless")
      ->check(FiniteIn(0.01, kMaxSeconds, "a number of seconds"));
  cli.add_flag("--autoplay", opt.autoplay, "let a simulated player tap (headless and screenshots)");
  cli.add_option("--tap-every", opt.tapEvery,
                 "with --autoplay: seconds between the simulated player's taps on the field")
      ->check(FiniteIn(0.01, 3600, "a number of seconds"));
  // Kept so that simulate can tell an explicit --seed from the default value, which the number
  // alone would not show.
  CLI::Option* seedOption =
      cli.add_option("--seed", opt.seed, "seed of the random source")->check(kSeed);
  cli.add_option("--screenshot", opt.screenshotFile, "render frames and write a PNG")
      ->check(kNotEmpty);
  cli.add_option("--tap", opt.taps,
                 "after the login, tap these UI paths (below UIRoot) in order, one every 40 frames "
                 "(- waits)");
  cli.add_option("--layout-report", opt.layoutReportFile,
                 "with --screenshot: write the saved frame's visible UI elements as JSON")
      ->check(kNotEmpty);
  cli.add_option("--frame-stats", opt.frameStatsFile,
                 "window and screenshot runs: write every frame's own-code and whole time, and "
                 "the worst frames with what they did, to this file at the end")
      ->check(kNotEmpty)
      ->excludes(headlessFlag);
  cli.add_option("--frames", opt.frames, "frames to render before the screenshot")
      ->check(CLI::PositiveNumber);
  std::string size;
  cli.add_option("--size", size, "window size WxH in pixels (default 720x1280)")
      ->check([](const std::string& v) -> std::string {
        int w = 0, h = 0, end = 0;
        char x = 0;
        // %n stores how many characters were read and is not counted in the result, so three
        // conversions are a full match. "720x1280" ends at 8, its whole length, while "720x1280px"
        // also ends at 8 but is 10 long and is refused. %c accepts any character, hence the
        // separate test for x.
        if (std::sscanf(v.c_str(), "%d%c%d%n", &w, &x, &h, &end) != 3 ||
            static_cast<std::size_t>(end) != v.size() || x != 'x' || w < 64 || h < 64 || w > 8192 ||
            h > 8192)
          return "expected WxH, 64 to 8192 pixels each (for example 1080x1920)";
        return {};
      });

  std::string saveAction, saveFile;
  CLI::App* save = cli.add_subcommand("save", "inspect, export or import the stored record");
  save->add_option("action", saveAction, "show, export or import")
      ->required()
      ->check(CLI::IsMember({"show", "export", "import"}));
  save->add_option("file", saveFile, "base64 file to import (- for standard input)");
  save->fallthrough();  // `idlechop save show --data-dir DIR` works too

  int levels = 100;
  CLI::App* economy = cli.add_subcommand("economy", "the balance sheet of every formula, as CSV");
  economy->add_option("--levels", levels, "rows 1 … N")->check(CLI::PositiveNumber);

  app::SimulateOptions simulate;
  std::string outDir;
  CLI::App* sim = cli.add_subcommand("simulate", "the game played for days: CSV files and a chart");
  sim->add_option("--days", simulate.plan.days, "days to play")->check(CLI::PositiveNumber);
  sim->add_option("--sessions-per-day", simulate.plan.sessionsPerDay, "sessions a day")
      ->check(CLI::Range(1, 96));
  sim->add_option("--session-minutes", simulate.plan.sessionMinutes, "game minutes a session")
      ->check(FiniteIn(1.0, 7 * 24.0 * 60.0, "a number of minutes"));
  // A kill every few seconds of play at least: more often, the restarts are all the run does.
  sim->add_option("--kill-every", simulate.plan.killEveryMinutes,
                  "kill a session (SIGKILL) at a random moment of every N played minutes")
      ->check(FiniteIn(0.1, 1e6, "a number of minutes"));
  sim->add_flag("--verify-saves", simulate.plan.verifySaves,
                "decode the stored record after every save");
  std::string seeds;
  sim->add_option("--seeds", seeds,
                  "A-B: a run per seed, in parallel, and the spread of the time to each milestone");
  // The default of one per core is not set here; it is worked out after parsing, when the number
  // of seeds is known.
  sim->add_option("--jobs", simulate.jobs, "with --seeds: runs at once (default: one per core)")
      ->check(CLI::Range(1, 256));
  sim->add_option("--out", outDir, "where timeline.csv, milestones.csv and timeline.png go")
      ->required();
  sim->fallthrough();  // --seed, --host sim, --data-dir … after the subcommand

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is a success; every refused option is the run modes' exit code for bad input.
    return cli.exit(e) == 0 ? 0 : app::kExitRefused;
  }
  // Options that belong to another run mode would be ignored silently.
  const auto refuse = [](const std::string& why) {
    // Prints the reason and hands back the exit code, so a caller can write return refuse(...) in
    // one step.
    std::fprintf(stderr, "idlechop: %s\n", why.c_str());
    return app::kExitRefused;
  };
  // Counts occurrences instead of looking at the value, so even a --frames equal to the default is
  // refused.
  if (headless && cli.count("--frames"))
    return refuse("--frames is for --screenshot, not --headless");
  // A subcommand converts to true when it was on the command line. Of the three actions, import
  // alone reads a file.
  if (*save && saveAction != "import" && !saveFile.empty())
    return refuse("save " + saveAction + " takes no FILE (it writes to the standard output)");

  // The command line wins over the environment variable, and a variable that is set but empty
  // counts as unset.
  if (gameData.empty())
    if (const char* env = std::getenv("IDLECHOP_DATA"); env && *env) gameData = env;
  if (!gameData.empty()) content::SetDataDir(gameData);
  // The text has passed the check above, so both conversions succeed. Without --size the width and
  // height keep the defaults in Options.
  if (!size.empty()) std::sscanf(size.c_str(), "%dx%d", &opt.windowWidth, &opt.windowHeight);
  opt.dataDir = dataDir.empty() ? app::DefaultDataDir() : std::filesystem::path(dataDir);
  // Recorded apart from the path because the path is filled in either way. The headless run uses a
  // scratch directory when this is false.
  opt.dataDirGiven = !dataDir.empty();
  opt.hostSim = host == "sim";
  opt.adsSwitch = ads == "on";
  opt.shopSwitch = shop == "on";
  app::ParseOrderList(hostOrders, opt.hostOrders);
  // The check on --host-answer admits three words, so the last branch stands for "success", which
  // is also the default.
  opt.hostAnswer = hostAnswer == "fail"   ? app::SimHostOptions::Answer::kFail
                   : hostAnswer == "none" ? app::SimHostOptions::Answer::kNone
                                          : app::SimHostOptions::Answer::kSuccess;

  if (!gameData.empty()) content::SetDataDir(gameData);

  try {
    // The order settles which mode runs: a subcommand comes before the game modes, --headless
    // before --screenshot, and the window is what remains when none was asked for.
    if (*save) return app::RunSaveTool(opt, saveAction, saveFile);
    if (*economy) return app::RunEconomySheet(levels);
    if (*sim) {
      simulate.outDir = outDir;
      if (!seeds.empty()) {
        // The result is empty when the text is not a usable range. That is tested after the clash
        // with --seed, so a command line with both faults reports the clash.
        simulate.seeds = app::ParseSeedRange(seeds);
        if (seedOption->count() > 0) return refuse("--seeds and --seed exclude each other");
        if (!simulate.seeds)
          return refuse("--seeds " + seeds + ": expected A-B, from 1, A at most B");
        // An explicit --jobs is kept as given, even when it exceeds the number of seeds.
        if (sim->count("--jobs") == 0) {
          // Both ends are included, so 3-6 is four runs.
          const auto n = simulate.seeds->second - simulate.seeds->first + 1;
          // There is no use in more jobs than seeds: 1-4 on 16 cores gives 4 jobs, 1-100 on 8
          // cores gives 8. hardware_concurrency may return 0 when the count is unknown, so it is
          // raised to 1. The minimum is taken in 64 bits, before the cast to int, so a huge range
          // cannot overflow.
          simulate.jobs = static_cast<int>(
              std::min<std::uint64_t>(n, std::max(1u, std::thread::hardware_concurrency())));
        }
      }
      return app::RunSimulate(opt, simulate);
    }
    if (headless) return app::RunHeadless(opt);
    if (!opt.screenshotFile.empty()) return app::RunScreenshot(opt);
    return app::RunWindowed(opt);
  } catch (const content::DataError& e) {
    // A game without its data would start empty and look like it works: it does not start.
    std::fprintf(stderr, "idlechop: %s\n", e.what());
    return 2;
  }
}
