// The cut itself: the slice check, the slicer, the two hulls and the juice.

#include <cmath>

#include "engine/fx/particles.h"
#include "engine/mesh/builders.h"
#include "engine/mesh/slicer.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "game/core/object_pool.h"
#include "game/core/task_component.h"
#include "game/play/fruit.h"
#include "game/play/game_scene.h"
#include "game/play/knife_ctrl.h"

namespace game {

namespace {

using engine::SceneObject;

constexpr float kCheckDistance = 2.0f;
constexpr float kSliceImpulse = 1.0f;
/// A fallen slice is frozen once it rests (or after kSettleMax seconds whatever it does).
constexpr float kSettleMin = 0.3f, kSettleMax = 1.5f;
constexpr float kRestSpeed = 0.03f, kRestSpin = 0.5f;

/// A slice that has tipped over stops being simulated: its body turns kinematic where it lies.
/// A slice at rest next to the rest of its fruit otherwise stays in contact tests against the
/// fruit's triangles every step, as long as the fruit is on the board; frozen, a new slice still
/// lands on it, and it rides along when the fruit is carried away.
void SettleSlice(engine::Rigidbody& body) {
  TaskComponent* tasks = TaskComponent::Instance();
  if (!tasks) return;
  const engine::Ref<engine::Rigidbody> ref(body);
  const double start = body.GetWorld().GetTime().time;
  tasks->RunConditionTask(
      [ref, start] {
        engine::Rigidbody* b = ref.Get();
        if (!b) return true;
        const double age = b->GetWorld().GetTime().time - start;
        return age >= kSettleMax || (age >= kSettleMin && glm::length(b->Velocity()) < kRestSpeed &&
                                     glm::length(b->AngularVelocity()) < kRestSpin);
      },
      [ref] {
        if (engine::Rigidbody* b = ref.Get()) b->SetKinematic(true);
      });
}

/// The collider of a slice: an octagonal prism around the slice's bounds. A slice's own hull has
/// a hundred points or more, and a convex hull's cost in every contact test grows with its
/// points; at rest on the board the prism looks and behaves the same.
std::shared_ptr<const engine::Mesh> SliceCollider(const engine::Mesh& hull) {
  constexpr int kSides = 8;
  const engine::Bounds b = hull.bounds;
  const float grow = 1.0f / std::cos(engine::kPi / kSides);  // circumscribe the ellipse
  std::vector<engine::vec2> outline;
  for (int i = 0; i < kSides; ++i) {
    const float a = 2 * engine::kPi * (i + 0.5f) / kSides;
    outline.emplace_back(b.center.x + b.extents.x * grow * std::cos(a),
                         b.center.y + b.extents.y * grow * std::sin(a));
  }
  engine::Mesh prism = engine::BuildExtrusion(outline, std::max(b.extents.z * 2, 1e-3f));
  for (engine::vec3& p : prism.positions) p.z += b.center.z;
  prism.RecalculateBounds();
  return std::make_shared<const engine::Mesh>(std::move(prism));
}

/// A hull as a new object in the place of `cut`: same parent, same local placement.
SceneObject& NewHull(SceneObject& cut, engine::Mesh mesh, const char* name) {
  engine::World& world = cut.GetWorld();
  SceneObject& hull = world.CreateObject(cut.Name() + name, cut.GetTransform().Parent());
  engine::Transform& t = hull.GetTransform();
  const engine::Transform& from = cut.GetTransform();
  t.SetLocalPositionAndRotation(from.LocalPosition(), from.LocalRotation());
  t.SetLocalScale(from.LocalScale());
  hull.AddComponent<engine::MeshRenderer>().mesh =
      std::make_shared<const engine::Mesh>(std::move(mesh));
  return hull;
}

}  // namespace

SliceHit KnifeCtrl::CheckSliceObj() const {
  auto& physics = GetWorld().System<engine::PhysicsSystem>();
  const engine::RaycastHit hit =
      physics.BoxCast(GetTransform().Position(), checkBounds.extents, engine::quat(1, 0, 0, 0),
                      engine::vec3(0.0f, -1.0f, 0.0f), kCheckDistance, LayerMask);
  if (!hit) return {};
  return {hit.object, hit.point};
}

bool KnifeCtrl::Cut(SceneObject& sliceObj, Fruit& fruit, engine::vec3 slicePoint) {
  auto* renderer = sliceObj.GetComponent<engine::MeshRenderer>();
  if (!renderer || !renderer->mesh) return false;
  const auto uv = fruit.CalSliceUV();
  const engine::SlicePlane plane{GetTransform().Position(), engine::vec3(0.0f, 0.0f, 1.0f)};
  auto result = engine::SliceMesh(*renderer->mesh, sliceObj.GetTransform().LocalToWorld(), plane,
                                  {uv[0], uv[1]}, fruit.cutMaterial);
  if (!result) return false;

  engine::World& world = GetWorld();
  SceneObject& upper = NewHull(sliceObj, std::move(result->upper), "_Upper");
  SceneObject& lower = NewHull(sliceObj, std::move(result->lower), "_Lower");

  // The cut object goes out of sight and out of the slice check. The fruit's own object stays:
  // it carries the Fruit and gathers the pieces at the end.
  renderer->SetEnabled(false);
  if (auto* collider = sliceObj.GetComponent<engine::MeshCollider>()) world.Destroy(*collider);
  if (&sliceObj != &fruit.Owner()) {
    fruit.RemovePiece(sliceObj);
    world.Destroy(sliceObj);
  }
  fruit.pieceList.emplace_back(upper);
  fruit.pieceList.emplace_back(lower);

  // The rest of the fruit stays in place where the next stroke finds it.
  upper.SetLayer(world.GetLayers().Define(Fruit::kLayer));
  auto& upperCollider = upper.AddComponent<engine::MeshCollider>();
  upperCollider.SetSharedMesh(upper.GetComponent<engine::MeshRenderer>()->mesh);

  // The slice tips over, away from the blade.
  auto& lowerCollider = lower.AddComponent<engine::MeshCollider>();
  lowerCollider.SetConvex(true);
  lowerCollider.SetSharedMesh(SliceCollider(*lower.GetComponent<engine::MeshRenderer>()->mesh));
  auto& body = lower.AddComponent<engine::Rigidbody>();
  body.AddForce(-GetTransform().Forward() * kSliceImpulse, engine::ForceMode::kImpulse);
  SettleSlice(body);
  PlayJuice(slicePoint);
  return true;
}

void KnifeCtrl::PlayJuice(engine::vec3 slicePoint) {
  ObjectPool* pool = ObjectPool::Instance();
  TaskComponent* tasks = TaskComponent::Instance();
  if (sliceFrags.empty() || !pool || !tasks) return;
  const auto pick = static_cast<std::size_t>(
      GetWorld().GetRandom().Range(0, static_cast<int>(sliceFrags.size())));
  if (!sliceFrags[pick]) return;
  SceneObject& fx = pool->Allocate(*sliceFrags[pick]);
  fx.GetTransform().SetPosition(slicePoint);
  auto* particles = fx.GetComponent<engine::ParticleSystem>();
  if (particles) {
    GameScene* scene = GameScene::Instance();
    PlayerScene* station = scene ? scene->CurrentScene.Get() : nullptr;
    SceneObject* board = station ? station->curBoard.Get() : nullptr;
    particles->SetCollisionPlane(0, board ? &board->GetTransform() : nullptr);
  }
  const engine::Ref<SceneObject> fxRef(fx);
  const engine::Ref<engine::ParticleSystem> ps(particles);
  tasks->RunConditionTask([ps] { return !ps || ps->IsStopped(); },
                          [fxRef] {
                            SceneObject* o = fxRef.Get();
                            ObjectPool* pool = ObjectPool::Instance();
                            if (o && pool) pool->Recycle(*o);
                          });
}

}  // namespace game
