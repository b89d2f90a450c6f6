// The program cache on disk: what it keeps it gives back, for the same driver and source only,
// and never from a damaged file; nobody else can make it write through a link or wait on a FIFO.

#include "render/internal/program_cache.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/child.h"
#include "support/fresh_dir.h"

namespace engine {
namespace {

TEST(ProgramCache, GivesBackWhatItKeptForTheSameDriverAndSourceAndNothingDamaged) {
  const std::filesystem::path dir = testing_support::FreshDir("idlechop-programs-");
  const ProgramCache cache(dir, "vendor\nrenderer\n1.0");
  const ProgramBinary binary{.format = 0x8741, .bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9}};
  EXPECT_FALSE(cache.Find("vs+fs")) << "nothing kept yet";
  ASSERT_TRUE(cache.Keep("vs+fs", binary));
  const std::optional<ProgramBinary> back = cache.Find("vs+fs");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->format, binary.format);
  EXPECT_EQ(back->bytes, binary.bytes);
  EXPECT_FALSE(cache.Find("vs+fs changed"));
  EXPECT_FALSE(ProgramCache(dir, "vendor\nrenderer\n1.1").Find("vs+fs"))
      << "another driver's binary is not offered";

  // Damage to a kept file: a byte of the binary, the header's length, a cut, bytes after it.
  const std::filesystem::path file = cache.PathFor("vs+fs");
  std::string good;
  {
    std::ifstream in(file, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::size_t header = good.size() - binary.bytes.size();
  struct Damage {
    const char* what;
    std::string (*apply)(std::string, std::size_t);
  };
  const Damage damages[] = {
      {"a flipped byte of the binary",
       [](std::string f, std::size_t h) {
         f[h + 4] ^= 1;
         return f;
       }},
      {"a wrong length",
       [](std::string f, std::size_t) {
         f[20] ^= 2;
         return f;
       }},
      {"a cut", [](std::string f, std::size_t) { return f.substr(0, f.size() - 3); }},
      {"bytes after the binary", [](std::string f, std::size_t) { return f + "xx"; }},
      {"a wrong magic",
       [](std::string f, std::size_t) {
         f[0] = 'X';
         return f;
       }},
  };
  for (const Damage& d : damages) {
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << d.apply(good, header);
    }
    EXPECT_FALSE(cache.Find("vs+fs")) << d.what;
  }
  ASSERT_TRUE(cache.Keep("vs+fs", binary)) << "a damaged file is replaced whole";
  EXPECT_TRUE(cache.Find("vs+fs"));
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().extension(), ".bin") << "no temporary file is left behind";

  std::filesystem::create_directories(dir);
  const std::filesystem::path blocked = dir / "a-file";
  std::ofstream(blocked) << "not a directory";
  EXPECT_FALSE(ProgramCache(blocked / "sub", "d").Keep("s", binary)) << "an unusable directory";
  std::filesystem::remove_all(dir);
}

// Nobody else can make the cache write or wait: its directory is owner-only whatever the
// umask, a link planted under a temporary file's name (which a pid makes guessable) is never
// written through, and a FIFO in place of a kept file is refused at once.
TEST(ProgramCache, NeverWritesThroughALinkNorWaitsOnAFifo) {
  const std::filesystem::path dir = testing_support::FreshDir("idlechop-programs-");
  const mode_t oldMask = ::umask(0);
  const ProgramCache cache(dir / "gl-programs", "driver");
  const ProgramBinary binary{.format = 1, .bytes = {1, 2, 3}};
  const std::filesystem::path victim = dir / "victim";
  const std::filesystem::path kept = cache.PathFor("vs+fs");
  ASSERT_TRUE(cache.Keep("other", binary));
  ::umask(oldMask);
  struct stat st;
  ASSERT_EQ(::stat(kept.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::ofstream(victim) << "precious";
  for (int n = 0; n < 64; ++n) {
    std::filesystem::path temp = kept;
    temp += ".tmp" + std::to_string(::getpid()) + "." + std::to_string(n);
    std::filesystem::create_symlink(victim, temp);
  }
  cache.Keep("vs+fs", binary);
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");

  std::filesystem::remove(kept);
  ASSERT_EQ(::mkfifo(kept.c_str(), 0600), 0);
  EXPECT_TRUE(testing_support::TrueInAChildWithin(5, [&] { return !cache.Find("vs+fs"); }))
      << "the cache waited on a FIFO";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
