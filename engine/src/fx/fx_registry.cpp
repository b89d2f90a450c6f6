#include "fx/internal/fx_registry.h"

#include <cmath>

#include "engine/fx/animation.h"
#include "engine/fx/blob_shadow.h"
#include "engine/fx/motion_smear.h"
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
void FxRegistry::Add(MotionSmear& s) { smears_.push_back(s.GetHandle()); }

const Mesh& FxRegistry::SmearSheet() {
  if (!smearSheet_) {
    auto m = std::make_unique<Mesh>();
    for (int side = 0; side < 2; ++side) {
      const float z = side == 0 ? -1.0f : 1.0f;
      for (const vec2 p : {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)}) {
        m->positions.emplace_back(p, 0.0f);
        m->normals.emplace_back(0.0f, 0.0f, z);
        m->uvs.push_back(p);
      }
    }
    m->subMeshes.push_back({{0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7}, nullptr});
    m->RecalculateBounds();
    smearSheet_ = std::move(m);
  }
  return *smearSheet_;
}

const Material& FxRegistry::SmearMaterial() {
  if (!smearMaterial_) {
    // Streaks along the motion (v), strongest at the foot and gone at the far end.
    constexpr int kSize = 64;
    auto t = std::make_shared<Texture>(Texture::Coverage(kSize, kSize));
    t->name = "MotionSmear";
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float u = (x + 0.5f) / kSize, v = 1.0f - (y + 0.5f) / kSize;  // rows from the top
        const float streak = 0.55f + 0.45f * std::sin(u * 37.0f) * std::sin(u * 11.0f + 1.3f);
        const float fade = (1.0f - v) * (1.0f - v);
        const float ends = std::min(1.0f, std::min(u, 1.0f - u) * 12.0f);
        *t->Pixel(x, y) = static_cast<std::uint8_t>(std::lround(255.0f * fade * streak * ends));
      }
    auto m = std::make_unique<Material>();
    m->name = "MotionSmear";
    m->texture = std::move(t);
    m->lit = false;
    m->transparent = true;
    smearMaterial_ = std::move(m);
  }
  return *smearMaterial_;
}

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
  ForEach<MotionSmear>(smears_, [&](MotionSmear& s) { s.Step(seconds); });
  // Last: the shadows follow where everything else has moved this frame.
  ForEach<BlobShadow>(shadows_, [](BlobShadow& s) { s.Place(); });
}

}  // namespace engine
