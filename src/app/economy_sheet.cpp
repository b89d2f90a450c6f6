// idlechop economy: the balance sheet as CSV (not built yet).

#include <cstdio>

#include "app/options.h"

namespace app {

int RunEconomySheet(int) {
  std::fprintf(stderr, "idlechop economy: not built yet\n");
  return 2;
}

}  // namespace app
