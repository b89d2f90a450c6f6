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

  World& world_;
  World::HookId hook_;
  std::vector<Handle> animations_;
  std::vector<Handle> particles_;
};

template <class F>
void FxRegistry::ForEachParticleSystem(F&& f) {
  ForEachAlive<ParticleSystem>(world_.Objects(), particles_, std::forward<F>(f));
}

}  // namespace engine
