#pragma once
// What a reward grants, how a scale pulse plays, and the announcement that the reward tip shows.
// RewardType values are exchanged as integers (the tip's argument, the carrot's kind), so they
// are fixed.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "engine/ui/ui.h"
#include "game/core/callback.h"

namespace game {

enum class RewardType {
  Gold = 0,
  Diamond = 1,
  SliceLv = 2,
  UseSkill = 3,
  TryItem = 4,
  GetItem = 5
};

enum class AnimType { Once = 0, Loop = 1 };

/// The value of an announcement: a double for Gold, a 32-bit int or a float for Diamond, a
/// 32-bit int for SliceLv, a text for the other kinds; empty where a kind needs none.
using RewardValue = std::variant<std::monostate, double, float, std::int32_t, std::string>;

/// The reward tip's argument. `kind` is a RewardType, or a text that is the heading itself
/// (the free form: `icon` and the value text follow it). With a price the tip is in pay mode:
/// it asks for `price` diamonds and runs `onPaid` once they are paid; without one it only
/// announces.
struct RewardTipArgs {
  std::variant<RewardType, std::string> kind = RewardType::Gold;
  std::string heading;     // UseSkill, TryItem, GetItem
  engine::SpritePtr icon;  // UseSkill, TryItem, GetItem and the free form
  RewardValue value;       // see RewardValue
  std::optional<std::int32_t> price;
  Action onPaid;  // may be empty

  bool PayMode() const { return price.has_value(); }

  /// An announcement of `type` with `value` (the card box, the wheel, the carrot).
  static RewardTipArgs Announce(RewardType type, RewardValue value) {
    RewardTipArgs a;
    a.kind = type;
    a.value = std::move(value);
    return a;
  }
};

}  // namespace game
