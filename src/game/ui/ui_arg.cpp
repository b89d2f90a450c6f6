/*
 * Reads a UiArg back as a list, a number or a text, whichever kind it holds.
 */
#include "game/ui/ui_arg.h"

#include <fmt/format.h>

namespace game {

const UiArgs& UiArg::Items() const {
  // Static, so the returned reference stays valid after the call; a null array pointer ends up
  // here too.
  static const UiArgs kNone;
  const auto* a = As<std::shared_ptr<const UiArgs>>();
  return a && *a ? **a : kNone;
}

// A bool or a numeric text does not count as a number: for true, Number(5) gives 5.
double UiArg::Number(double otherwise) const {
  if (const auto* i = As<std::int32_t>()) return *i;
  if (const auto* f = As<float>()) return *f;
  if (const auto* d = As<double>()) return *d;
  return otherwise;
}

std::string UiArg::ToString() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(std::int32_t i) const { return std::to_string(i); }
    std::string operator()(float f) const { return fmt::format("{}", f); }
    std::string operator()(double d) const { return fmt::format("{}", d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const engine::SpritePtr& s) const { return s ? s->name : "null"; }
    std::string operator()(const Action&) const { return "Action"; }
    // Elements go through ToString again, so arrays may nest: 1, "a" and an inner array of 2 give
    // "[1, a, [2]]".
    std::string operator()(const std::shared_ptr<const UiArgs>& a) const {
      std::string out = "[";
      if (a)
        for (std::size_t i = 0; i < a->size(); ++i) out += (i ? ", " : "") + (*a)[i].ToString();
      return out + "]";
    }
  };
  return std::visit(Visitor{}, value_);
}

}  // namespace game
