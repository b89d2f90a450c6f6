/*
 * Advances the live animations, then the live particle systems, by the frame's delta time from a
 * hook in the world's animation phase. Inactive or disabled components stay listed but stand
 * still.
 */
#include "fx/internal/fx_registry.h"

#include "engine/fx/animation.h"
#include "engine/fx/particles.h"

namespace engine {

FxRegistry::FxRegistry(World& world) : world_(world) {
  hook_ = world_.AddHook(FramePhase::kAnimation, [this] { Step(world_.GetTime().deltaTime); });
}

// The hook captures this, so it must not outlive the registry.
FxRegistry::~FxRegistry() { world_.RemoveHook(hook_); }

void FxRegistry::Add(Animation& a) { animations_.push_back(a.GetHandle()); }
void FxRegistry::Add(ParticleSystem& p) { particles_.push_back(p.GetHandle()); }

void FxRegistry::Step(float seconds) {
  ForEachAlive<Animation>(world_.Objects(), animations_, [&](Animation& a) {
    if (a.IsActiveAndEnabled()) a.Advance(seconds);
  });
  ForEachAlive<ParticleSystem>(world_.Objects(), particles_, [&](ParticleSystem& p) {
    if (p.IsActiveAndEnabled()) p.Simulate(seconds);
  });
}

}  // namespace engine
