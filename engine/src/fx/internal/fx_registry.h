#pragma once
// Internal: the per-world list of animation and particle components, stepped in the animation
// phase of the frame. Components register once, when they wake; entries are handles, so a
// destroyed component simply stops resolving and is pruned at the next step.

#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace engine {

class Animation;
class ParticleSystem;

class FxRegistry final : public WorldSystem {
 public:
  explicit FxRegistry(World& world);
  ~FxRegistry() override;
  FxRegistry(const FxRegistry&) = delete;
  FxRegistry& operator=(const FxRegistry&) = delete;

  void Add(Animation& a);
  void Add(ParticleSystem& p);

  /// Every registered particle system still alive, in registration order.
  template <class F>
  void ForEachParticleSystem(F&& f);

 private:
  void Step(float seconds);
  template <class T, class F>
  void ForEach(std::vector<Handle>& list, F&& f);

  World& world_;
  World::HookId hook_;
  std::vector<Handle> animations_;
  std::vector<Handle> particles_;
};

template <class T, class F>
void FxRegistry::ForEach(std::vector<Handle>& list, F&& f) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {  // f may register more
    const Handle h = list[i];
    auto* c = static_cast<T*>(world_.Objects().Resolve(h));
    if (!c) continue;
    list[out++] = h;
    if (!c->IsDestroyPending()) f(*c);
  }
  list.resize(out);
}

template <class F>
void FxRegistry::ForEachParticleSystem(F&& f) {
  ForEach<ParticleSystem>(particles_, std::forward<F>(f));
}

}  // namespace engine
