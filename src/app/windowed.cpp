// The windowed loop and screenshots (not built yet).

#include <cstdio>

#include "app/options.h"

namespace app {

int RunWindowed(const Options&) {
  std::fprintf(stderr, "idlechop: the window is not built yet; use --headless\n");
  return 2;
}

int RunScreenshot(const Options&) {
  std::fprintf(stderr, "idlechop: screenshots need the window, which is not built yet\n");
  return 2;
}

}  // namespace app
