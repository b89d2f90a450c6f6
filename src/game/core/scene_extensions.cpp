/*
 * Helpers over scene objects and transforms: searching a hierarchy by name or tag, reparenting,
 * creating and destroying objects, measuring bounds and merging meshes. The SceneObject searches
 * delegate to the Transform ones and map the hit back to its owner. The rectangle conversions are
 * forwarded to a UiQueries object that SetUiQueries stores per world, so they answer with the
 * defaults of UiQueries until one is set.
 */
#include "game/core/scene_extensions.h"

#include <vector>

#include "engine/mesh/combine.h"
#include "engine/mesh/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

namespace game {
namespace {

// Holds one world's UI answers, so that two worlds never share them.
class UiQueriesSlot : public engine::WorldSystem {
 public:
  explicit UiQueriesSlot(engine::World&) {}
  std::shared_ptr<const UiQueries> queries;
};

/// The UI answers of the world `rect` lives in.
const UiQueries& Queries(const engine::Transform& rect) {
  static const UiQueries kNoUi;  // immutable: the answers of a world without UI
  auto* slot = rect.Owner().GetWorld().FindSystem<UiQueriesSlot>();
  // A null pointer stored through SetUiQueries also lands on kNoUi, so passing null withdraws the
  // answers.
  return slot && slot->queries ? *slot->queries : kNoUi;
}

}  // namespace

engine::Transform* SceneExtensions::FindInChild(const engine::Transform* trans,
                                                std::string_view goName) {
  if (!trans) return nullptr;
  // Find on this level goes before any descent, so its hit wins over a deeper match under an
  // earlier child.
  if (engine::Transform* direct = trans->Find(goName)) return direct;
  for (engine::Transform* child : trans->Children())
    if (engine::Transform* hit = FindInChild(child, goName)) return hit;
  return nullptr;
}

engine::SceneObject* SceneExtensions::FindInChild(const engine::SceneObject* obj,
                                                  std::string_view goName) {
  engine::Transform* t = obj ? FindInChild(&obj->GetTransform(), goName) : nullptr;
  return t ? &t->Owner() : nullptr;
}

engine::Transform* SceneExtensions::FindInChildWithTag(const engine::Transform* trans,
                                                       std::string_view tagName) {
  if (!trans) return nullptr;
  for (engine::Transform* child : trans->Children()) {
    // Unlike the name search, this goes strictly depth first: a match below the first child is
    // returned before the second child is looked at. The starting transform itself is not tested.
    if (child->Owner().CompareTag(tagName)) return child;
    if (engine::Transform* hit = FindInChildWithTag(child, tagName)) return hit;
  }
  return nullptr;
}

engine::SceneObject* SceneExtensions::FindInChildWithTag(const engine::SceneObject* obj,
                                                         std::string_view tagName) {
  engine::Transform* t = obj ? FindInChildWithTag(&obj->GetTransform(), tagName) : nullptr;
  return t ? &t->Owner() : nullptr;
}

engine::SceneObject* SceneExtensions::GetChild(const engine::SceneObject& obj, int index) {
  const engine::Transform& t = obj.GetTransform();
  if (index < 0 || index >= t.ChildCount()) return nullptr;
  return &t.GetChild(index)->Owner();
}

void SceneExtensions::SetParent(engine::SceneObject& obj, engine::SceneObject* parent,
                                bool worldStay) {
  obj.GetTransform().SetParent(parent ? &parent->GetTransform() : nullptr, worldStay);
}

engine::SceneObject& SceneExtensions::InstantiateSelf(const engine::Template& obj, bool isClone) {
  // Uses the current world because a template, unlike the object in DestroySelf, is not asked for
  // one.
  return engine::World::Current().Instantiate(obj, isClone);
}

void SceneExtensions::DestroySelf(engine::SceneObject* obj) {
  if (obj) obj->GetWorld().Destroy(*obj);
}

engine::Bounds SceneExtensions::CaculateBounds(engine::SceneObject& obj) {
  engine::Transform& t = obj.GetTransform();
  const engine::vec3 position = t.Position();
  const engine::quat rotation = t.Rotation();
  const engine::vec3 scale = t.LocalScale();
  // The object is moved to the origin, unrotated and with local scale 1, so the result does not
  // depend on its own placement. The matrices must be read between this reset and the restore
  // below.
  t.SetPosition(engine::vec3(0.0f));
  t.SetRotation(engine::quat(1.0f, 0.0f, 0.0f, 0.0f));
  t.SetLocalScale(engine::vec3(1.0f));

  std::vector<engine::Bounds> boxes;
  for (engine::MeshRenderer* r : obj.ComponentsInTree<engine::MeshRenderer>(true)) {
    if (!r->mesh) continue;
    const engine::Bounds& local = r->mesh->bounds;
    const engine::mat4& m = r->GetTransform().LocalToWorld();
    // Starts as a point at the transformed centre, then grows over the eight transformed corners;
    // a rotated mesh can therefore get a box larger than itself.
    engine::Bounds world{engine::vec3(m * engine::vec4(local.center, 1.0f)), engine::vec3(0.0f)};
    for (int corner = 0; corner < 8; ++corner) {
      // Each bit of corner picks the side on one axis: corner 5, binary 101, gives (+1, -1, +1).
      const engine::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                              (corner & 4) ? 1.0f : -1.0f);
      world.Encapsulate(engine::vec3(m * engine::vec4(local.center + sign * local.extents, 1.0f)));
    }
    boxes.push_back(world);
  }

  t.SetPosition(position);
  t.SetRotation(rotation);
  t.SetLocalScale(scale);

  // Without any mesh the result is a default Bounds, which also keeps the division below from
  // using zero.
  if (boxes.empty()) return {};
  engine::vec3 mean(0.0f);
  for (const engine::Bounds& b : boxes) mean += b.center;
  // Seeding with the mean centre keeps the origin from being pulled in: boxes centred at x 10 and
  // 14 start from 12, which lies within their union and so adds nothing to it.
  engine::Bounds result{mean / static_cast<float>(boxes.size()), engine::vec3(0.0f)};
  for (const engine::Bounds& b : boxes) result.Encapsulate(b);
  return result;
}

engine::Mesh SceneExtensions::GetMeshConbine(const engine::SceneObject& obj) {
  const engine::mat4 toLocal = obj.GetTransform().WorldToLocal();
  std::vector<engine::MeshPart> parts;
  // Each part goes from its own space to the world and then into the space of obj, so the order of
  // the product matters. With obj at x 3 and a child at x 5, both unrotated and unscaled, the
  // child's part is shifted by 2.
  for (engine::MeshRenderer* r : obj.ComponentsInTree<engine::MeshRenderer>(true))
    if (r->mesh) parts.push_back({r->mesh.get(), toLocal * r->GetTransform().LocalToWorld()});
  return engine::CombineMeshes(parts);
}

std::shared_ptr<engine::Texture> SceneExtensions::CaptureScreen(const engine::Camera& came,
                                                                const engine::Rect& r) {
  return engine::CaptureScreen(came, r);
}

bool SceneExtensions::ScreenPointToLocalPointInRectangle(const engine::Transform& rect,
                                                         engine::vec2 screenPoint,
                                                         const engine::Camera* cam,
                                                         engine::vec2& localPoint) {
  return Queries(rect).ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, localPoint);
}

bool SceneExtensions::ScreenPointToWorldPointInRectangle(const engine::Transform& rect,
                                                         engine::vec2 screenPoint,
                                                         const engine::Camera* cam,
                                                         engine::vec3& worldPoint) {
  return Queries(rect).ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, worldPoint);
}

void SceneExtensions::SetUiQueries(engine::World& world, std::shared_ptr<const UiQueries> queries) {
  world.System<UiQueriesSlot>().queries = std::move(queries);
}

}  // namespace game
