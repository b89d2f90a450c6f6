#pragma once
// The argument of a panel's OnShow: nothing, a number, a text, a sprite, an action, or an array
// of such values (the reward tip's six-element arrays). Each panel says what it expects.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/ui/ui.h"
#include "game/core/callback.h"

namespace game {

class UiArg;
using UiArgs = std::vector<UiArg>;

class UiArg {
 public:
  using Value = std::variant<std::monostate, bool, std::int32_t, float, double, std::string,
                             engine::SpritePtr, Action, std::shared_ptr<const UiArgs>>;

  UiArg() = default;
  UiArg(bool v) : value_(v) {}  // NOLINT: arguments are written as plain values
  UiArg(std::int32_t v) : value_(v) {}
  UiArg(float v) : value_(v) {}
  UiArg(double v) : value_(v) {}
  UiArg(std::string v) : value_(std::move(v)) {}
  UiArg(const char* v) : value_(std::string(v)) {}
  UiArg(engine::SpritePtr v) : value_(std::move(v)) {}
  UiArg(Action v) : value_(std::move(v)) {}
  UiArg(UiArgs v) : value_(std::make_shared<const UiArgs>(std::move(v))) {}

  bool IsNone() const { return std::holds_alternative<std::monostate>(value_); }
  const Value& Get() const { return value_; }
  /// The value when it holds a T, else null.
  template <class T>
  const T* As() const {
    return std::get_if<T>(&value_);
  }
  /// The array's elements; empty when this is not an array.
  const UiArgs& Items() const;
  /// A number of any kind as a double; `otherwise` when this is not a number.
  double Number(double otherwise = 0) const;
  /// The text form: numbers in decimal (shortest that reads back), texts as they are,
  /// arrays as "[a, b]", nothing as "".
  std::string ToString() const;

 private:
  Value value_;
};

}  // namespace game
