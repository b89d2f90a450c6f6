// idlechop save show|export|import (not built yet).

#include <cstdio>

#include "app/options.h"

namespace app {

int RunSaveTool(const Options&, const std::string& action, const std::string&) {
  std::fprintf(stderr, "idlechop save %s: not built yet\n", action.c_str());
  return 2;
}

}  // namespace app
