#include "game/core/event_component.h"

namespace game::detail {

std::size_t NextSignatureId() {
  static std::size_t next = 0;  // game thread only, like the bus itself
  return next++;
}

}  // namespace game::detail
