#include "game/core/callback.h"

namespace game::detail {

std::uint64_t NextAnonymousId() {
  // Process-wide: the ids only tell callbacks apart, and two worlds' callbacks never meet, so
  // one counter serves all. Atomic only so that callbacks may be made on any thread; they are
  // called on the game thread.
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace game::detail
