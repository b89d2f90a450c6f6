#include "render/internal/piece_fx.h"

#include <cmath>

#include "engine/draw/texture.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/motion_smear.h"

namespace engine {

PieceFx::PieceFx(World& world) : world_(world) {
  hook_ = world_.AddHook(FramePhase::kAnimation, [this] { Step(world_.GetTime().deltaTime); });
}

PieceFx::~PieceFx() { world_.RemoveHook(hook_); }

void PieceFx::Add(BlobShadow& s) { shadows_.push_back(s.GetHandle()); }
void PieceFx::Add(MotionSmear& s) { smears_.push_back(s.GetHandle()); }

namespace {

template <class T, class F>
void ForEach(World& world, std::vector<Handle>& list, F&& f) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {  // f may register more
    const Handle h = list[i];
    auto* c = static_cast<T*>(world.Objects().Resolve(h));
    if (!c) continue;
    list[out++] = h;
    if (!c->IsDestroyPending()) f(*c);
  }
  list.resize(out);
}

/// A kSize-square coverage texture whose alpha is `alpha(u, v)` (u, v in 0 … 1, v up).
template <class F>
std::shared_ptr<Texture> CoverageOf(const char* name, F alpha) {
  constexpr int kSize = 64;
  auto t = std::make_shared<Texture>(Texture::Coverage(kSize, kSize));
  t->name = name;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float a = alpha((x + 0.5f) / kSize, 1.0f - (y + 0.5f) / kSize);
      *t->Pixel(x, y) = static_cast<std::uint8_t>(std::lround(255.0f * std::clamp(a, 0.0f, 1.0f)));
    }
  return t;
}

std::unique_ptr<Material> Translucent(const char* name, std::shared_ptr<Texture> texture) {
  auto m = std::make_unique<Material>();
  m->name = name;
  m->texture = std::move(texture);
  m->lit = false;
  m->transparent = true;
  return m;
}

}  // namespace

void PieceFx::Step(float seconds) {
  ForEach<MotionSmear>(world_, smears_, [&](MotionSmear& s) { s.Step(seconds); });
  // Last: the shadows follow where everything has moved this frame, smears included.
  ForEach<BlobShadow>(world_, shadows_, [](BlobShadow& s) { s.Place(); });
}

const Mesh& PieceFx::ShadowQuad() {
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

const Material& PieceFx::ShadowMaterial() {
  if (!shadowMaterial_) {
    // Dark in the middle, falling off smoothly to nothing at the rim: (1 − r²)^1.5.
    shadowMaterial_ = Translucent("BlobShadow", CoverageOf("BlobShadow", [](float u, float v) {
                                    const float dx = u * 2 - 1, dy = v * 2 - 1;
                                    const float r2 = std::min(1.0f, dx * dx + dy * dy);
                                    return (1.0f - r2) * std::sqrt(1.0f - r2);
                                  }));
    shadowMaterial_->color = {0.16f, 0.1f, 0.06f, 1.0f};
  }
  return *shadowMaterial_;
}

const Mesh& PieceFx::SmearSheet() {
  if (!smearSheet_) {
    auto m = std::make_unique<Mesh>();
    for (const float z : {-1.0f, 1.0f})
      for (const vec2 p : {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)}) {
        m->positions.emplace_back(p, 0.0f);
        m->normals.emplace_back(0.0f, 0.0f, z);
        m->uvs.push_back(p);
      }
    m->subMeshes.push_back({{0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7}, nullptr});
    m->RecalculateBounds();
    smearSheet_ = std::move(m);
  }
  return *smearSheet_;
}

const Material& PieceFx::SmearMaterial() {
  if (!smearMaterial_) {
    // Streaks along the motion, strongest at the foot and gone at the far end, soft at the sides.
    smearMaterial_ = Translucent("MotionSmear", CoverageOf("MotionSmear", [](float u, float v) {
                                   const float streak = 0.55f + 0.45f * std::sin(u * 37.0f) *
                                                                    std::sin(u * 11.0f + 1.3f);
                                   const float ends = std::min(1.0f, std::min(u, 1.0f - u) * 12.0f);
                                   return (1.0f - v) * (1.0f - v) * streak * ends;
                                 }));
  }
  return *smearMaterial_;
}

}  // namespace engine
