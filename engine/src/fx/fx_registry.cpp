#include "fx/internal/fx_registry.h"

#include <cmath>

#include "engine/fx/animation.h"
#include "engine/fx/blob_shadow.h"
#include "engine/fx/particles.h"
#include "engine/render/texture.h"

namespace engine {

FxRegistry::FxRegistry(World& world) : world_(world) {
  hook_ = world_.AddHook(FramePhase::kAnimation, [this] { Step(world_.GetTime().deltaTime); });
}

FxRegistry::~FxRegistry() { world_.RemoveHook(hook_); }

void FxRegistry::Add(Animation& a) { animations_.push_back(a.GetHandle()); }
void FxRegistry::Add(ParticleSystem& p) { particles_.push_back(p.GetHandle()); }
void FxRegistry::Add(BlobShadow& s) { shadows_.push_back(s.GetHandle()); }

const Mesh& FxRegistry::ShadowQuad() {
  if (!shadowQuad_) {
    auto m = std::make_unique<Mesh>();
    m->positions = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
    m->normals.assign(4, vec3(0, 1, 0));
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m->subMeshes.push_back({{0, 2, 1, 0, 3, 2}, nullptr});
    m->RecalculateBounds();
    shadowQuad_ = std::move(m);
  }
  return *shadowQuad_;
}

const Material& FxRegistry::ShadowMaterial() {
  if (!shadowMaterial_) {
    // Dark in the middle, falling off smoothly to nothing at the rim: (1 − r²)^1.5.
    constexpr int kSize = 64;
    auto t = std::make_shared<Texture>(Texture::Coverage(kSize, kSize));
    t->name = "BlobShadow";
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
        const float r2 = std::min(1.0f, dx * dx + dy * dy);
        const float a = (1.0f - r2) * std::sqrt(1.0f - r2);
        *t->Pixel(x, y) = static_cast<std::uint8_t>(std::lround(255.0f * a));
      }
    auto m = std::make_unique<Material>();
    m->name = "BlobShadow";
    m->color = {0.16f, 0.1f, 0.06f, 1.0f};
    m->texture = std::move(t);
    m->lit = false;
    m->transparent = true;
    shadowMaterial_ = std::move(m);
  }
  return *shadowMaterial_;
}

void FxRegistry::Step(float seconds) {
  ForEach<Animation>(animations_, [&](Animation& a) {
    if (a.IsActiveAndEnabled()) a.Advance(seconds);
  });
  ForEach<ParticleSystem>(particles_, [&](ParticleSystem& p) {
    if (p.IsActiveAndEnabled()) p.Simulate(seconds);
  });
  // Last: the shadows follow where everything else has moved this frame.
  ForEach<BlobShadow>(shadows_, [](BlobShadow& s) { s.Place(); });
}

}  // namespace engine
