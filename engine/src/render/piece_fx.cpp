#include "render/internal/piece_fx.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/texture.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/motion_smear.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"

namespace engine {

PieceFx::PieceFx(World& world) : world_(world), render_(world.System<RenderSystem>()) {
  hook_ = world_.AddHook(FramePhase::kAnimation, [this] { Step(world_.GetTime().deltaTime); });
}

PieceFx::~PieceFx() { world_.RemoveHook(hook_); }

void PieceFx::Add(BlobShadow& s) { shadows_.push_back(s.GetHandle()); }
void PieceFx::Add(MotionSmear& s) { smears_.push_back(s.GetHandle()); }

namespace {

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
  ForEachAlive<MotionSmear>(world_.Objects(), smears_, [&](MotionSmear& s) { s.Step(seconds); });
  // Last: the shadows follow where everything has moved this frame, smears included. In a world
  // that does not draw a shadow without a patch would only work out bounds to make none.
  const bool draws = render_.GetRenderer() != nullptr;
  ForEachAlive<BlobShadow>(world_.Objects(), shadows_, [draws](BlobShadow& s) {
    if (draws || !s.patch_.IsNull()) s.Place();
  });
}

namespace {

/// A unit square (0 … 1 in u and v) as four corners, facing `normal`: both ways when `twoSided`.
void AddSquare(Mesh& m, const vec3 (&corners)[4], vec3 normal, bool twoSided) {
  const vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const float side : {1.0f, -1.0f}) {
    if (side < 0 && !twoSided) break;
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i < 4; ++i) {
      m.positions.push_back(corners[i]);
      m.normals.push_back(normal * side);
      m.uvs.push_back(uvs[i]);
    }
    // Wound to face the side of the normal given (cross(b − a, c − a) along it).
    const bool along =
        glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), normal * side) > 0;
    static constexpr std::uint32_t kAlong[6] = {0, 1, 2, 0, 2, 3}, kAgainst[6] = {0, 2, 1, 0, 3, 2};
    for (const std::uint32_t k : along ? kAlong : kAgainst)
      m.subMeshes[0].indices.push_back(base + k);
  }
}

}  // namespace

SceneObject* PieceFx::Make(Look look, std::string name, Transform* parent,
                           std::shared_ptr<Material>& material) {
  if (!render_.GetRenderer()) return nullptr;
  const auto i = static_cast<std::size_t>(look);
  if (!meshes_[i]) {
    auto m = std::make_unique<Mesh>();
    m->subMeshes.emplace_back();
    if (look == Look::kShadow) {
      // Dark in the middle, falling off smoothly to nothing at the rim: (1 − r²)^1.5.
      AddSquare(*m, {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}},
                {0, 1, 0}, false);
      materials_[i] = Translucent("BlobShadow", CoverageOf("BlobShadow", [](float u, float v) {
                                    const float dx = u * 2 - 1, dy = v * 2 - 1;
                                    const float r2 = std::min(1.0f, dx * dx + dy * dy);
                                    return (1.0f - r2) * std::sqrt(1.0f - r2);
                                  }));
      materials_[i]->color = {0.16f, 0.1f, 0.06f, 1.0f};
    } else {
      // Streaks along the motion, strongest at the foot and gone at the far end, soft at the
      // sides.
      AddSquare(*m, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, -1}, true);
      materials_[i] = Translucent(
          "MotionSmear", CoverageOf("MotionSmear", [](float u, float v) {
            const float streak = 0.55f + 0.45f * std::sin(u * 37.0f) * std::sin(u * 11.0f + 1.3f);
            const float ends = std::min(1.0f, std::min(u, 1.0f - u) * 12.0f);
            return (1.0f - v) * (1.0f - v) * streak * ends;
          }));
    }
    m->RecalculateBounds();
    meshes_[i] = std::move(m);
  }
  SceneObject& obj = world_.CreateObject(std::move(name), parent);
  material = std::make_shared<Material>(*materials_[i]);
  auto mesh = std::make_shared<Mesh>(*meshes_[i]);
  mesh->subMeshes[0].material = material;
  obj.AddComponent<MeshRenderer>().mesh = std::move(mesh);
  return &obj;
}

}  // namespace engine
