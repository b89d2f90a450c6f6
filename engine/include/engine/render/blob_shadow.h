#pragma once
// Soft contact shadows: a dark, blurred patch on the ground under an object's meshes, which puts
// a fruit, a slice or a knife on the board without a shadow map.
//
//   auto& shadow = fruit.AddComponent<BlobShadow>();
//   shadow.ground = 0.0f;                       // the board's top
//   shadow.light = {-0.35f, -0.85f, 0.45f};     // the way the light travels
//
// Each frame, after physics and animation (the animation phase), the shadow lays a patch under
// the world bounds of the opaque meshes of its object and of its object's children: on the plane
// y = ground, or on the meshes' own bottom where that lies lower (a slice that fell off the board
// casts on what it fell on); pushed along the light by the meshes' height, paler and wider the
// higher they are. The patch is an object of its own at the root (not a child: it stays flat on
// the ground however its owner turns), a translucent quad with a soft round texture drawn in
// the transparent pass. It hides while no mesh of its object shows or the shadow is disabled,
// and is destroyed with the shadow. Only a world that draws (a renderer in its RenderSystem)
// makes patches: a headless world has none.

#include <memory>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {

struct Material;
class SceneObject;

class BlobShadow : public Component {
 public:
  float ground = 0.0f;
  vec3 light{0.0f, -1.0f, 0.0f};
  float strength = 0.45f;   // the patch's darkness (alpha) under meshes that touch the ground
  float fadeHeight = 0.5f;  // how high above the ground the meshes may be before it is gone
  float spread = 1.25f;     // the patch's size over the meshes' footprint
  vec2 minSize{0.05f};      // the smallest patch (x, z): a blade seen from above is a line

  /// Takes every setting above from `other` (a new piece of a cut object casts as it did).
  void CopySettings(const BlobShadow& other);

  /// The patch's object, or null when there is none (headless, or nothing drawn yet).
  SceneObject* Patch() const;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PieceFx;
  /// Places (making it when needed) or hides the patch; called by the world's fx step.
  void Place();

  Handle patch_;
  std::shared_ptr<Material> material_;  // the patch's own: its alpha is the darkness
};

}  // namespace engine
