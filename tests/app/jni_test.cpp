// The game as a library in a real JVM: the Java host of tools/host_jni loads the game's library
// (and, for the video, the probe library) and answers from its own Java threads; its desktop
// host activity drives the embedded game on a GLES 3.0 surface made through Mesa's EGL.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include "content/global_scene.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_driver.h"
#include "support/login.h"

namespace {

namespace fs = std::filesystem;

// code stays -1 if the JVM could not be started or did not exit normally. summary stays null if no
// line of output begins with a brace, and is_object() is then false.
struct JavaRun {
  int code = -1;
  std::string out;  // standard output and standard error together
  nlohmann::json summary;
};

/// A directory of its own for each test, removed with it; the GL program cache goes there too.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "idlechop-jni-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

std::string JavaCommand(const std::string& args, const TempDir& tmp) {
  // The sanitizers' runtimes in the sanitizer build (see tests/app/CMakeLists.txt).
  return IDLECHOP_JAVA_PRELOAD "XDG_CACHE_HOME='" + tmp.Path().string() +
         "' '" IDLECHOP_JAVA "' -Djava.library.path='" IDLECHOP_JNI_DIR ":" IDLECHOP_PROBE_DIR
         ":" IDLECHOP_EGL_DIR "' -cp '" IDLECHOP_JAVA_CLASSES "' idlechop.host.HostCheck " +
         args + " 2>&1";
}

JavaRun RunJava(const std::string& args, const std::string& environment = "") {
  TempDir cache;
  JavaRun run;
  std::FILE* pipe = ::popen((environment + JavaCommand(args, cache)).c_str(), "r");
  if (!pipe) return run;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) run.out.append(buf, n);
  const int status = ::pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The summary is the one line that is a JSON object.
  std::size_t start = 0;
  while (start < run.out.size()) {
    const std::size_t end = run.out.find('\n', start);
    const std::string line = run.out.substr(start, end - start);
    if (!line.empty() && line.front() == '{')
      run.summary = nlohmann::json::parse(line, nullptr, false);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return run;
}

// Searches the merged output as a whole, so a match says nothing about the order of events.
bool Has(const JavaRun& r, const std::string& text) {
  return r.out.find(text) != std::string::npos;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

/// The desktop host activity's script on a `w` x `h` surface with its files in `dir`.
JavaRun RunActivity(int w, int h, const std::string& dir, const std::string& steps,
                    const std::string& activityType = "-", const std::string& assets = "-",
                    const std::string& environment = "") {
  return RunJava("idlechop_jni activity " + std::to_string(w) + " " + std::to_string(h) + " '" +
                     dir + "' '" + activityType + "' '" + assets + "' " + steps,
                 environment);
}

/// Where the UI object at `path` (below UIRoot) is on a `w` x `h` surface, in the host's
/// pixels (from the top left), on the start screen or once the main screen is up.
std::string PointOf(const std::string& path, int w, int h, bool loggedIn) {
  engine::log::SetStderr(false);
  engine::World world;
  world.SetScreen({w, h});
  content::BuildGlobal(world);
  if (loggedIn)
    testing_support::LogIn(world);
  else
    world.Frame(1.0f / 60.0f);
  engine::UiDriver ui(world, world.Find("Global/UIRoot"));
  engine::SceneObject* o = ui.Find(path);
  (void)ui.Check(path);  // lays the UI out (a card that cannot be afforded yet is still placed)
  engine::log::SetStderr(true);
  if (!o) {
    ADD_FAILURE() << "no UI object " << path;
    return "0:0";
  }
  const engine::vec2 p = ui.ScreenPoint(*o);
  return std::to_string(p.x) + ":" + std::to_string(static_cast<float>(h) - p.y);
}

TEST(JniHost, TheSwitchesAreReadThroughJniAndAnOrderIsDeliveredAndConfirmed) {
  const JavaRun r = RunJava("idlechop_jni run - 3 true false - 1");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.summary.is_object()) << r.out;
  EXPECT_EQ(r.summary["variant"], "AdsVersion");
  EXPECT_TRUE(Has(r, "java: isShowAdButton() on main")) << r.out;
  EXPECT_TRUE(Has(r, "java: isShowShopButton() on main")) << r.out;
  EXPECT_TRUE(Has(r, "java: sends PayOrderAttach(1) from host-provider")) << r.out;
  EXPECT_EQ(r.summary["payments"]["orders_delivered"], 1);
  EXPECT_TRUE(Has(r, "java: payOrderAttachSuccessed() on main")) << r.out;
  EXPECT_TRUE(Has(r, "deliveries confirmed 1")) << r.out;
}

TEST(JniHost, AJavaExceptionInAHostMethodIsLoggedAndReadsAsFalse) {
  const JavaRun r = RunJava("idlechop_jni run - 2 true true isShowShopButton -");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.summary["variant"], "AdsVersion") << r.out;
  EXPECT_TRUE(Has(r, "IllegalStateException: host method isShowShopButton broke")) << r.out;
  const JavaRun broken = RunJava("idlechop_jni run - 2 true true payOrderAttachStart 1");
  ASSERT_EQ(broken.code, 0) << broken.out;
  EXPECT_TRUE(Has(broken, "host call \"payOrderAttachStart\" failed")) << broken.out;
  EXPECT_EQ(broken.summary["variant"], "AdsAndCostVersion");
}

TEST(JniHost, AVideoReachesJavaAndItsAnswerFromAJavaThreadGrantsOnceOnTheGameThread) {
  const JavaRun r = RunJava("idlechop_jni_probe video");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r, "java: showRewardVideoAd(1) on main")) << r.out;
  EXPECT_TRUE(Has(r, "java: sends OnShowVideoSuccessed(1) from host-provider")) << r.out;
  // The probe reports in text, so summary is not used here. It runs 30 more frames after its wait,
  // so granted=1 also rules out a second grant within those frames.
  EXPECT_TRUE(Has(r, "java: probe granted=1 game_thread=1 watch_ads=1 variant=AdsAndCostVersion"))
      << r.out;
}

TEST(JniHost, TheHeadlessEntryKeepsItsRecordInTheDirectoryTheHostGives) {
  TempDir tmp;
  const JavaRun r = RunJava("idlechop_jni run '" + (tmp / "files") + "' 1 false false - -");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(fs::exists(tmp.Path() / "files" / "settings.kv")) << r.out;
  EXPECT_TRUE(fs::exists(tmp.Path() / "files" / "idlechop.log"));
}

/// RGBA8 pixels, rows from the top.
struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

Image LoadPng(const std::string& file) {
  Image image;
  int channels = 0;
  unsigned char* p = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
  if (!p) return image;
  image.rgba.assign(p, p + static_cast<std::size_t>(image.width) * image.height * 4);
  stbi_image_free(p);
  return image;
}

Image LoadRaw(const std::string& file, int w, int h) {
  const std::string bytes = ReadFile(file);
  Image image{w, h, {bytes.begin(), bytes.end()}};
  if (image.rgba.size() != static_cast<std::size_t>(w) * h * 4) image.rgba.clear();
  return image;
}

/// Pixels whose colour differs by more than `tolerance` in a channel.
int Differing(const Image& a, const Image& b, int tolerance) {
  int n = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4)
    for (std::size_t c = 0; c < 3; ++c)
      if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
        ++n;
        break;
      }
  return n;
}

TEST(JniActivity, TheFrameReadBackIsTheDesktopScreenshotOfTheSameFrame) {
  TempDir tmp;
  constexpr int kW = 720, kH = 1280;
  const JavaRun r = RunActivity(
      kW, kH, tmp / "files", "create surface frames:30 read:" + (tmp / "host.rgba") + " destroy");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(Has(r, "java: surface 720x1280 OpenGL ES 3")) << r.out;
  ASSERT_TRUE(Has(r, ": drawn")) << r.out;
  const std::string shot = tmp / "desktop.png";
  // Without the leak check under the sanitizers: the GL driver keeps allocations for the
  // process's life and is unloaded at exit, beyond any suppression.
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" IDLECHOP_PROGRAM "' --screenshot '" +
                              shot + "' --frames 30 --size 720x1280 > /dev/null 2>&1";
  if (std::system(command.c_str()) != 0 || !fs::exists(shot))
    GTEST_SKIP() << "NO WINDOW for the desktop screenshot: the comparison did not run";
  const Image desktop = LoadPng(shot);
  const Image host = LoadRaw(tmp / "host.rgba", kW, kH);
  ASSERT_EQ(desktop.width, kW);
  ASSERT_EQ(desktop.height, kH);
  ASSERT_FALSE(host.rgba.empty());
  // The same program draws both; the window's context is desktop GL 3.3, the host's GLES 3.0,
  // where the multisampled frame resolves through a renderbuffer blit instead of a program: a
  // few edge pixels may round to the next level of a channel, nothing more.
  EXPECT_EQ(Differing(desktop, host, 1), 0);
  EXPECT_LT(Differing(desktop, host, 0), 100);
}

TEST(JniActivity, APurchaseByTouchesIsInTheRecordAfterDestroyAndANewCreate) {
  TempDir tmp;
  constexpr int kW = 360, kH = 640;
  const std::string login = PointOf("UIStart/LoginButton", kW, kH, false);
  const std::string card = PointOf("UIMain/UIProhit/Row1/SliceProhit", kW, kH, true);
  const std::string store = PointOf("UIMain/RightColumn/ShopButton", kW, kH, true);
  const std::string field = std::to_string(kW / 2) + ":" + std::to_string(kH / 2);
  const std::string dir = tmp / "files";
  // The login, four seconds of quick taps on the field (gold for the first level), the slice
  // card held, the store opened, then the lifecycle of a phone: back, pause, resume.
  const JavaRun r =
      RunActivity(kW, kH, dir,
                  "create surface frames:30 tap:" + login + " frames:120 taps:" + field +
                      ":6:240 hold:" + card + ":60 read:" + (tmp / "before.rgba") +
                      " tap:" + store + " frames:30 read:" + (tmp / "store.rgba") +
                      " pause resume frames:5 back destroy create frames:5 destroy");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Count(r.out, "java: created"), 2) << r.out;
  EXPECT_TRUE(Has(r, "quit asked true")) << "the back key reaches the host: " << r.out;
  EXPECT_NE(ReadFile(tmp / "before.rgba"), ReadFile(tmp / "store.rgba")) << "the store opened";
  TempDir cache;
  const std::string show = "'" IDLECHOP_PROGRAM "' save show --data-dir '" + dir + "' 2>/dev/null";
  std::FILE* pipe = ::popen(show.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string json;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) json.append(buf, n);
  ::pclose(pipe);
  const nlohmann::json record = nlohmann::json::parse(json, nullptr, false);
  ASSERT_TRUE(record.is_object()) << json;
  EXPECT_GE(record["playerDatas"]["0"]["sliceProhitLv"].get<int>(), 2) << json;
  EXPECT_GT(record["sliceNum"].get<int>(), 10) << json;
}

TEST(JniActivity, ASurfaceRecreatedOrLowMemoryMidGameDrawsTheSameFrame) {
  TempDir tmp;
  constexpr int kW = 360, kH = 640;
  const std::string login = PointOf("UIStart/LoginButton", kW, kH, false);
  // The same game again with, after the main screen is up, the activity's surface and GL
  // context destroyed and made anew (its meshes, textures and programs with them), or the host
  // low on memory (the renderer's GPU copies of meshes and textures let go of).
  const std::string before = "create surface frames:30 tap:" + login + " frames:120";
  const JavaRun straight =
      RunActivity(kW, kH, tmp / "a", before + " frames:60 read:" + (tmp / "a.rgba") + " destroy");
  ASSERT_EQ(straight.code, 0) << straight.out;
  const Image a = LoadRaw(tmp / "a.rgba", kW, kH);
  ASSERT_FALSE(a.rgba.empty());
  for (const std::string event : {"recreate", "lowmemory"}) {
    SCOPED_TRACE(event);
    const JavaRun run = RunActivity(
        kW, kH, tmp / event,
        before + " " + event + " frames:60 read:" + (tmp / (event + ".rgba")) + " destroy");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(Count(run.out, ": drawn"), event == "recreate" ? 2 : 1) << run.out;
    EXPECT_EQ(Has(run, "GPU copies of meshes and textures let go of"), event == "lowmemory")
        << run.out;
    const Image b = LoadRaw(tmp / (event + ".rgba"), kW, kH);
    ASSERT_FALSE(b.rgba.empty());
    EXPECT_EQ(Differing(a, b, 0), 0);
  }
}

TEST(JniActivity, ASecondCreateIsRefusedAndTheFirstGameGoesOn) {
  TempDir tmp;
  const JavaRun r =
      RunActivity(64, 64, tmp / "files", "create create frames:5 destroy create frames:2 destroy");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r,
                  "java: refused: a game is already running in this process (one game per "
                  "process)"))
      << r.out;
  EXPECT_EQ(Count(r.out, "java: created"), 2) << "a create after the destroy is the process's "
                                                 "one game again: "
                                              << r.out;
  EXPECT_FALSE(Has(r, "the game ended")) << r.out;
}

TEST(JniActivity, CallsOutOfOrderAreRefusedWithAClearLine) {
  TempDir tmp;
  const JavaRun r = RunActivity(64, 64, tmp / "files",
                                "frames:1 tap:1:1 pause create frames:2 destroy frames:1 destroy");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r, "embedding: frame with no game (create comes first); ignored")) << r.out;
  EXPECT_TRUE(Has(r, "embedding: touch with no game")) << r.out;
  EXPECT_TRUE(Has(r, "embedding: pause with no game")) << r.out;
  EXPECT_TRUE(Has(r, "java: created")) << "the game starts as usual afterwards: " << r.out;
  EXPECT_TRUE(Has(r, "embedding: destroy with no game; nothing to do")) << r.out;
}

TEST(JniActivity, TwoThreadsCreatingAtOnceGetOneGameAndOneClearRefusal) {
  TempDir tmp;
  for (int round = 0; round < 3; ++round) {
    const JavaRun r = RunJava("idlechop_jni race '" + (tmp / "a") + "' '" + (tmp / "b") + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Count(r.out, "java: race: created"), 1) << r.out;
    EXPECT_EQ(Count(r.out, "java: race: refused: a game is already running in this process"), 1)
        << r.out;
  }
}

TEST(JniActivity, AfterDestroySigtermEndsTheJvmAndRunsItsShutdownHook) {
  for (const char* entry : {"create", "headless"}) {
    SCOPED_TRACE(entry);
    TempDir tmp;
    std::FILE* pipe = ::popen(
        JavaCommand("idlechop_jni sigterm '" + (tmp / "files") + "' " + entry, tmp).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char line[4096];
    pid_t pid = 0;
    while (std::fgets(line, sizeof line, pipe)) {
      out += line;
      if (const char* at = std::strstr(line, "destroyed")) {
        if (const char* p = std::strstr(at, " pid ")) pid = static_cast<pid_t>(std::atol(p + 5));
        break;
      }
    }
    ASSERT_GT(pid, 0) << out;
    ::kill(pid, SIGTERM);
    for (std::size_t n; (n = std::fread(line, 1, sizeof line, pipe)) > 0;) out.append(line, n);
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << out;
    EXPECT_NE(out.find("java: shutdown hook ran"), std::string::npos) << out;
    EXPECT_EQ(out.find("not ended by the signal"), std::string::npos) << out;
  }
}

TEST(JniActivity, HostStringsAreBoundedConvertedAndNullIsToldApart) {
  TempDir tmp;
  const std::string dir = tmp / "files";
  const JavaRun r = RunActivity(
      64, 64, dir,
      "create send:PayOrderAttach:1 frames:3 send:OnPaySuccessed:@big send:OnPayFailed:@emoji "
      "send:OnShowVideoFailed:@null frames:2 send:OnPaySuccessed:late destroy");
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string log = ReadFile(fs::path(dir) / "idlechop.log");
  EXPECT_LT(log.size(), 64u * 1024) << "a megabyte argument is logged as an excerpt";
  EXPECT_NE(log.find("… (1048576 bytes)"), std::string::npos);
  EXPECT_NE(log.find("OnPayFailed(\"\xF0\x9F\x98\x80\xE6\x9E\x9C\")"), std::string::npos)
      << "an emoji arrives as UTF-8";
  EXPECT_NE(log.find("Global.OnShowVideoFailed with a null argument"), std::string::npos);
  EXPECT_NE(log.find("paid order \"1\" before the host bridge started"), std::string::npos);
  EXPECT_NE(log.find("posted after the last frame were not delivered: "
                     "Global.OnPaySuccessed(\"late\")"),
            std::string::npos);
}

TEST(JniActivity, TheActivityIsReadAgainAfterItIsRecreatedAndItsFieldTypeIsASetting) {
  TempDir tmp;
  // Recreated while paused: the back key after the resume reaches the new activity object.
  const JavaRun r =
      RunActivity(64, 64, tmp / "a", "create frames:3 pause swap resume back destroy");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r, "quit asked false, of the current activity true")) << r.out;
  // A field type that does not match is said, not silently taken for "no host".
  const JavaRun typed =
      RunActivity(64, 64, tmp / "b", "create frames:3 destroy", "Lidlechop/host/DesktopActivity;");
  ASSERT_EQ(typed.code, 0) << typed.out;
  EXPECT_TRUE(Has(typed, "static field currentActivity of type Lidlechop/host/DesktopActivity;"))
      << typed.out;
}

TEST(JniActivity, TheDataFilesComeThroughTheReaderTheHostGives) {
  TempDir tmp;
  // The game's own data directory does not exist for this run: only the host's reader (an
  // asset manager's stand-in over a copy of the files) can give the game its data.
  fs::copy(IDLECHOP_SOURCE_DATA, tmp.Path() / "assets", fs::copy_options::recursive);
  const JavaRun r = RunActivity(64, 64, tmp / "files", "create frames:3 destroy", "-",
                                tmp / "assets", "IDLECHOP_DATA=/nonexistent ");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Has(r, "java: created")) << r.out;
  EXPECT_FALSE(Has(r, "bad data")) << r.out;
  EXPECT_TRUE(Has(r, "java: the reader handed out ")) << r.out;
  EXPECT_FALSE(Has(r, "java: the reader handed out 0 files")) << r.out;
}

}  // namespace
