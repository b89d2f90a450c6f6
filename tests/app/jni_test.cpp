// The JNI host bridge in a real JVM: the Java host of tools/host_jni loads the game's library
// (and, for the video, the probe library) and answers from its own Java threads.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

namespace {

// code stays -1 if the JVM could not be started or did not exit normally. summary stays null if no
// line of output begins with a brace, and is_object() is then false.
struct JavaRun {
  int code = -1;
  std::string out;  // standard output and standard error together
  nlohmann::json summary;
};

JavaRun RunJava(const std::string& args) {
  // args goes in unquoted, so the shell splits it into separate arguments for HostCheck.
  const std::string command = "'" IDLECHOP_JAVA "' -Djava.library.path='" IDLECHOP_JNI_DIR
                              ":" IDLECHOP_PROBE_DIR "' -cp '" IDLECHOP_JAVA_CLASSES
                              "' idlechop.host.HostCheck " +
                              args + " 2>&1";
  JavaRun run;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buf[4096];
  // Reads to end of file before pclose, so the child never stalls on a full pipe.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) run.out.append(buf, n);
  const int status = ::pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The summary is the one line that is a JSON object.
  std::size_t start = 0;
  while (start < run.out.size()) {
    const std::size_t end = run.out.find('\n', start);
    const std::string line = run.out.substr(start, end - start);
    // With exceptions off, a malformed line gives a discarded value that fails is_object(). A
    // later line starting with a brace replaces an earlier one.
    if (!line.empty() && line.front() == '{')
      run.summary = nlohmann::json::parse(line, nullptr, false);
    // Must come before the next step: npos + 1 wraps to 0 and would scan the output from the
    // beginning again, forever.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return run;
}

// Searches the merged output as a whole, so a match says nothing about the order of events.
bool Has(const JavaRun& r, const std::string& text) {
  return r.out.find(text) != std::string::npos;
}

TEST(JniHost, TheSwitchesAreReadThroughJniAndAnOrderIsDeliveredAndConfirmed) {
  const JavaRun r = RunJava("idlechop_jni run 3 true false - 1");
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
  const JavaRun r = RunJava("idlechop_jni run 2 true true isShowShopButton -");
  ASSERT_EQ(r.code, 0) << r.out;
  // Both switches are passed as true, but the throwing shop method reads as false, which leaves
  // AdsVersion. The second run passes the same switches, breaks a different method and gets
  // AdsAndCostVersion.
  EXPECT_EQ(r.summary["variant"], "AdsVersion") << r.out;
  EXPECT_TRUE(Has(r, "IllegalStateException: host method isShowShopButton broke")) << r.out;
  const JavaRun broken = RunJava("idlechop_jni run 2 true true payOrderAttachStart 1");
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

}  // namespace
