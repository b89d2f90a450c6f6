#pragma once
// Runs the idlechop program built with the tests (IDLECHOP_PROGRAM) through the shell.

#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace test {

struct ProgramRun {
  int code = -1;  // the exit code; -1 when it could not run or did not exit normally
  std::string out;
};

/// `args` follow the program's path on the command line and may carry shell redirections;
/// `prefix` goes before it (a `timeout`, environment settings).
inline ProgramRun RunProgram(const std::string& args, const std::string& prefix = "") {
  const std::string command = prefix + "'" IDLECHOP_PROGRAM "' " + args;
  ProgramRun run;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return run;
  }
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) run.out.append(buf, n);
  const int status = ::pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace test
