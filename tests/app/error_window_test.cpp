// The error screen of a window start that cannot use its store, when the system's message box
// cannot show (SDL's X11 box fails on this project's X servers): drawn for real in a hidden
// window under a private X server, closed through the UI driver; and the program itself stays
// up showing it instead of ending with nothing on screen. The picture is written to
// IDLECHOP_SHOT_DIR when it is set.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "content/error_screen.h"
#include "engine/platform/log.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/xvfb.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_driver.h"

namespace {

namespace fs = std::filesystem;
constexpr float kStep = 1.0f / 60.0f;

using ErrorWindow = testing_support::XvfbSuite;

TEST_F(ErrorWindow, ShowsTheLineOnACardAndTheCloseButtonClosesIt) {
  engine::log::SetStderr(false);
  std::string error;
  auto window = engine::Window::Open({.width = 720, .height = 1280, .hidden = true}, &error);
  if (!window) GTEST_SKIP() << "NO GL CONTEXT (" << error << "): the error window did not run";
  auto renderer = engine::CreateGlRenderer(&error);
  ASSERT_TRUE(renderer) << error;
  engine::World world;
  world.System<engine::RenderSystem>().SetRenderer(renderer.get());
  world.SetScreen(window->DrawableSize());
  const std::string line = "cannot read the settings store /x/settings.kv: it is a directory";
  game::UIError& panel = content::BuildErrorScreen(world, line);
  engine::UiDriver ui(world, world.Find("UIRoot"));
  for (int i = 0; i < 10; ++i) world.Frame(kStep);
  EXPECT_EQ(panel.message->GetText(), line);
  EXPECT_EQ(ui.Check("UIError/Card/CloseButton"), "");

  renderer->Render(world, world.System<engine::UiSystem>().BuildDrawList());
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer->ReadPixels(rgba, w, h));
  if (const char* dir = std::getenv("IDLECHOP_SHOT_DIR"))
    engine::WritePng(std::string(dir) + "/error-window.png", rgba, w, h);
  // The card is drawn: light pixels in the middle of the screen, the dim around it.
  const auto at = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * w + x) * 4]; };
  EXPECT_GT(at(w / 2, h / 2)[0], 150) << "the card";
  EXPECT_LT(at(10, 10)[0], 120) << "the dim";

  ui.Tap("UIError/Card/CloseButton", kStep);
  EXPECT_TRUE(panel.Closed());
  EXPECT_FALSE(panel.Owner().ActiveSelf());
  engine::log::SetStderr(true);
}

// The program: a window start on a store it cannot read stays up with the error screen (it
// used to end at once with nothing on screen) and ends with exit 2 when closed (SDL turns
// SIGTERM into the window's quit).
TEST_F(ErrorWindow, AWindowStartThatCannotUseItsStoreShowsTheErrorUntilClosed) {
  if (xvfb_->Display().empty()) GTEST_SKIP() << "no X server";
  const fs::path dir =
      fs::temp_directory_path() / ("idlechop-error-window-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "settings.kv");
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The program's leak check stays off in a window: the GL driver and D-Bus keep
    // allocations whose libraries unload with their names (this process suppresses them).
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const std::string cmd =
        "exec '" IDLECHOP_PROGRAM "' --data-dir '" + dir.string() + "' >/dev/null 2>&1";
    ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the program ended without showing the error";
  ::kill(pid, SIGTERM);
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  EXPECT_TRUE(fs::is_directory(dir / "settings.kv"));
  fs::remove_all(dir);
}

}  // namespace
