#pragma once
// The state of one opening of an offer panel (the offline gold, the free level-up): it pays at
// most once, it slides out once, and what arrives late (a host's video answer, a delayed task)
// counts only for the opening it was asked in. A claim tapped twice during the slide-out, or a
// video answered after the panel was closed and opened again, pays nothing more.

#include <cstdint>
#include <functional>
#include <utility>

#include "engine/scene/object.h"

namespace game {

class OfferOpening {
 public:
  /// A new opening; `claimable` false for one that offers nothing.
  void Open(bool claimable = true) {
    ++id_;
    claimable_ = claimable;
    closing_ = false;
  }
  bool Claimable() const { return claimable_; }
  /// True once per opening: the claim may pay.
  bool Claim() { return std::exchange(claimable_, false); }
  /// True once per opening of an open panel: its slide-out may start. Ends the claim.
  bool Close(bool panelActive) {
    claimable_ = false;
    if (closing_ || !panelActive) return false;
    closing_ = true;
    return true;
  }
  /// `f` bound to this opening: it runs `(panel->*f)()` only while `panel` exists and no other
  /// opening of it has begun since. `P::Opening()` returns the panel's OfferOpening.
  template <class P>
  std::function<void()> Within(P* panel, void (P::*f)()) const {
    engine::Ref<P> self(panel);
    return [self, id = id_, f] {
      P* p = self.Get();
      if (p && p->Opening().id_ == id) (p->*f)();
    };
  }

 private:
  std::uint64_t id_ = 0;
  bool claimable_ = false;
  bool closing_ = false;
};

}  // namespace game
