#pragma once
// A scratch directory for a test: a path below the test temporary directory, unique to this
// process and emptied (removed) before it is handed out.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

namespace testing_support {

inline std::filesystem::path FreshDir(const char* name) {
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / (name + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return dir;
}

}  // namespace testing_support
