// The cut itself: the slice check, the slicer, the two hulls and the juice.

#include "engine/fx/particles.h"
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
  upper.SetLayer(world.GetLayers().Define("Fruit"));
  auto& upperCollider = upper.AddComponent<engine::MeshCollider>();
  upperCollider.SetSharedMesh(upper.GetComponent<engine::MeshRenderer>()->mesh);

  // The slice tips over, away from the blade.
  auto& lowerCollider = lower.AddComponent<engine::MeshCollider>();
  lowerCollider.SetConvex(true);
  lowerCollider.SetSharedMesh(lower.GetComponent<engine::MeshRenderer>()->mesh);
  lower.AddComponent<engine::Rigidbody>().AddForce(-GetTransform().Forward() * kSliceImpulse,
                                                   engine::ForceMode::kImpulse);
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
