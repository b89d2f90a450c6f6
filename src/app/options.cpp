#include <cstdlib>

#include "app/options.h"

namespace app {

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "idlechop";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "idlechop";
  return std::filesystem::current_path() / "idlechop-data";
}

}  // namespace app
