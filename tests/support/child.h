#pragma once
// Runs a piece of a test in a child process with a deadline: for calls that must not block
// (a FIFO opened where a file was expected), so that a regression fails the test instead of
// hanging the suite.

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

/// True when `body` returned true in a child process within `seconds` (SIGALRM ends it then).
inline bool TrueInAChildWithin(unsigned seconds, const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::alarm(seconds);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testing_support
