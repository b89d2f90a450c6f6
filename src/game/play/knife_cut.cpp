// The cut itself: the slice check, the slicer, the two hulls and the juice.

#include <memory>

#include "engine/fx/particles.h"
#include "engine/mesh/slicer.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/render/blob_shadow.h"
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
/// A slice's mass in kilograms: heavy enough that the cut's impulse tips it over (0.25 m/s)
/// rather than throwing it off the board.
constexpr float kSliceMass = 4.0f;
/// A slice lies still when it moves and turns this little, touching something, for kRestHold.
constexpr float kRestSpeed = 0.03f, kRestSpin = 0.5f, kRestHold = 0.25f;

/// A slice is simulated until it lies still on something (the board, the belt, the counter or
/// another slice); then its body turns kinematic where it lies, out of every contact test. A
/// slice still flying or tipping stays simulated, however long it takes; it is frozen at the
/// latest when its fruit gathers it (Fruit::SliceEnd) and carries it away.
void SettleSlice(engine::Rigidbody& body) {
  TaskComponent* tasks = TaskComponent::In(body.GetWorld());
  if (!tasks) return;
  const engine::Ref<engine::Rigidbody> ref(body);
  auto stillSince = std::make_shared<double>(-1.0);
  tasks->RunConditionTask(
      [ref, stillSince] {
        engine::Rigidbody* b = ref.Get();
        if (!b || b->IsKinematic()) return true;
        const bool still = glm::length(b->Velocity()) < kRestSpeed &&
                           glm::length(b->AngularVelocity()) < kRestSpin && b->IsTouching();
        const double now = b->GetWorld().GetTime().time;
        if (!still) {
          *stillSince = -1;
          return false;
        }
        if (*stillSince < 0) *stillSince = now;
        return now - *stillSince >= kRestHold;
      },
      [ref] {
        if (engine::Rigidbody* b = ref.Get()) b->SetKinematic(true);
      });
}

/// The collider of a slice: the box of the slice's bounds. A slice's own hull has a hundred
/// points or more, and a hull's contact test (GJK, with extra passes to gather a resting
/// patch) costs several times a box's, which Bullet meets a box or plane with in one closed
/// form. The box stands on the same bottom and tips over the same edge; at rest on the board it
/// looks and behaves the same.
void AddSliceCollider(SceneObject& slice, const engine::Mesh& hull) {
  auto& collider = slice.AddComponent<engine::BoxCollider>();
  collider.SetCenter(hull.bounds.center);
  collider.SetSize(glm::max(hull.bounds.extents * 2.0f, engine::vec3(1e-3f)));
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
  if (const auto* shadow = cut.GetComponent<engine::BlobShadow>())
    hull.AddComponent<engine::BlobShadow>().CopySettings(*shadow);  // each piece casts its own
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
  AddSliceCollider(lower, *lower.GetComponent<engine::MeshRenderer>()->mesh);
  auto& body = lower.AddComponent<engine::Rigidbody>();
  body.SetMass(kSliceMass);
  // Cut from the rest of the fruit, a slice lies against it along the whole cut face: a contact
  // test of the two would cost more than the rest of the play field and keep nothing apart. The
  // slices tip away from the rest, which stays where it is, so no slice of this fruit meets it.
  auto& physics = world.System<engine::PhysicsSystem>();
  for (const auto& piece : fruit.pieceList)
    if (SceneObject* p = piece.Get(); p && p != &upper && p->GetComponent<engine::Rigidbody>())
      physics.IgnoreCollision(*p, upper);
  physics.IgnoreCollision(lower, upper);
  body.AddForce(-GetTransform().Forward() * kSliceImpulse, engine::ForceMode::kImpulse);
  SettleSlice(body);
  PlayJuice(slicePoint, fruit.juiceColor);
  return true;
}

void KnifeCtrl::PlayJuice(engine::vec3 slicePoint, engine::vec4 color) {
  ObjectPool* pool = ObjectPool::In(GetWorld());
  TaskComponent* tasks = TaskComponent::In(GetWorld());
  if (sliceFrags.empty() || !pool || !tasks) return;
  const auto pick = static_cast<std::size_t>(
      GetWorld().GetRandom().Range(0, static_cast<int>(sliceFrags.size())));
  if (!sliceFrags[pick]) return;
  SceneObject& fx = pool->Allocate(*sliceFrags[pick]);
  fx.GetTransform().SetPosition(slicePoint);
  auto* particles = fx.GetComponent<engine::ParticleSystem>();
  if (particles) {
    // A pooled effect served another fruit before: the colour is set at every use.
    particles->settings.startColor = color;
    particles->settings.endColor = {engine::vec3(color), 0.0f};
    GameScene* scene = GameScene::In(GetWorld());
    PlayerScene* station = scene ? scene->CurrentScene.Get() : nullptr;
    SceneObject* board = station ? station->curBoard.Get() : nullptr;
    particles->SetCollisionPlane(0, board ? &board->GetTransform() : nullptr);
  }
  const engine::Ref<SceneObject> fxRef(fx);
  const engine::Ref<engine::ParticleSystem> ps(particles);
  tasks->RunConditionTask([ps] { return !ps || ps->IsStopped(); },
                          [fxRef] {
                            SceneObject* o = fxRef.Get();
                            if (!o) return;
                            if (ObjectPool* pool = ObjectPool::In(o->GetWorld())) pool->Recycle(*o);
                          });
}

}  // namespace game
