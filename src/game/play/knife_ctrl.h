#pragma once
// The knife holder's automatic loop and the cut.
//
// The loop (Auto): advance by maxStep along +z ("AutoMove"), check what lies under the blade,
// stroke down ("AutoSlice"), cut what was found at the top of the stroke, stroke up ("AutoBack"),
// and again — until the knife reaches endPoint.z and asks the station for the next fruit. The
// loop's only state is the running tween and its completion: stopping the holder's tweens ends
// it, and whoever stopped it restarts it with Auto(). maxStep, moveSpeed and sliceSpeed are read
// at each use (a speed boost changes them while the loop runs).

#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/math/bounds.h"
#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/tween/curve.h"
#include "engine/tween/tween.h"

namespace game {

class Fruit;

/// What the slice check found: the object of the collider hit, and the world point of the hit.
struct SliceHit {
  engine::Ref<engine::SceneObject> collider;
  engine::vec3 point{0.0f};
  bool HasCollider() const { return !collider.IsNull(); }
};

class KnifeCtrl : public engine::Component {
 public:
  engine::LayerMask LayerMask = 0;
  float maxStep = 0.05f;
  float moveSpeed = 0.35f;
  float sliceSpeed = 0.25f;
  float quickSliceSpeed = 5.0f;
  engine::vec3 upPoint{0.0f};                       // only y is used
  engine::vec3 downPoint{0.0f};                     // only y is used
  engine::vec3 endPoint{0.0f};                      // only z is used
  std::shared_ptr<const engine::Curve> sliceCurve;  // null: the default ease
  engine::Bounds checkBounds;                       // only the extents are used
  engine::AudioClipPtr sliceClip;
  std::vector<engine::TemplatePtr> sliceFrags;

  /// One pass of the automatic loop.
  void Auto();
  engine::Tween Move(float speed);
  engine::Tween PlaySlice(float speed);
  engine::Tween BackSlice(float speed);
  /// The box sweep straight down from the knife; an empty hit when nothing is there.
  SliceHit CheckSliceObj() const;
  /// The chop: sound, payment and the cut of `sliceObj` by the plane through the knife.
  void SliceObj(engine::SceneObject* sliceObj, engine::vec3 slicePoint);

  /// Cuts that the slicer made (diagnostics).
  std::int64_t CutsMade() const { return cutsMade_; }

 protected:
  void OnDisable() override;

 private:
  engine::TweenSystem& Tweens() const;
  engine::Tween Eased(engine::Tween t) const;
  /// Steps 5 to 12 of the chop: cut, hulls, juice. False when the slicer found no cut.
  bool Cut(engine::SceneObject& sliceObj, Fruit& fruit, engine::vec3 slicePoint);
  void PlayJuice(engine::vec3 slicePoint, engine::vec4 color);

  std::int64_t cutsMade_ = 0;
};

}  // namespace game
