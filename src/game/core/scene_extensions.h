#pragma once
// Scene operations that panels and the play field repeat: finding a named descendant, copies of
// templates, re-parenting, bounds, and the screen-point conversions of the UI.
//
// The UI conversions (ScreenPointToLocalPointInRectangle, ScreenPointToWorldPointInRectangle)
// need the UI toolkit, which installs a UiQueries for its world with SetUiQueries. Until then
// the defaults answer "no UI here": no rectangle hit. Whether a touch is over the UI is the
// engine's per-finger question, engine::IsPointerOverUI(world, fingerId), asked by the play
// field's input and the treasure box alike.
//
// CaptureScreen needs a drawing renderer, which only windowed runs install; headless runs get
// no picture.

#include <memory>
#include <string_view>

#include "engine/draw/texture.h"
#include "engine/math/bounds.h"
#include "engine/math/math.h"
#include "engine/mesh/mesh.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/scene/world.h"

namespace engine {
struct Rect;
}

namespace game {

/// What the UI layer answers about rectangles. The defaults: no UI.
class UiQueries {
 public:
  virtual ~UiQueries() = default;
  /// The point of `rect`'s plane under `screenPoint` (pixels, origin bottom-left) as seen by
  /// the UI camera `cam` (null: a screen-space canvas), in `rect`'s local coordinates.
  virtual bool ScreenPointToLocalPointInRectangle(const engine::Transform& /*rect*/,
                                                  engine::vec2 /*screenPoint*/,
                                                  const engine::Camera* /*cam*/,
                                                  engine::vec2& /*localPoint*/) const {
    return false;
  }
  /// The same point in world coordinates.
  virtual bool ScreenPointToWorldPointInRectangle(const engine::Transform& /*rect*/,
                                                  engine::vec2 /*screenPoint*/,
                                                  const engine::Camera* /*cam*/,
                                                  engine::vec3& /*worldPoint*/) const {
    return false;
  }
};

class SceneExtensions {
 public:
  /// The first descendant of `trans` named `goName` (a name with '/' is a path): the direct
  /// child look-up first, then the same search in each child in order. `trans` itself is not
  /// tested; null when `trans` is null or nothing matches.
  static engine::Transform* FindInChild(const engine::Transform* trans, std::string_view goName);
  static engine::SceneObject* FindInChild(const engine::SceneObject* obj, std::string_view goName);
  /// The T on the found descendant; null when nothing is found or it has no T.
  template <class T>
  static T* FindInChild(const engine::SceneObject* obj, std::string_view name) {
    engine::SceneObject* hit = FindInChild(obj, name);
    return hit ? hit->GetComponent<T>() : nullptr;
  }
  /// Depth first: each direct child in order, the child itself when its tag matches, else its
  /// subtree.
  static engine::Transform* FindInChildWithTag(const engine::Transform* trans,
                                               std::string_view tagName);
  static engine::SceneObject* FindInChildWithTag(const engine::SceneObject* obj,
                                                 std::string_view tagName);

  /// The child at `index` (0-based, scene order); null when out of range.
  static engine::SceneObject* GetChild(const engine::SceneObject& obj, int index);
  /// Re-parents `obj` under `parent` (null: a root). worldStay keeps the world position,
  /// otherwise the local values are kept.
  static void SetParent(engine::SceneObject& obj, engine::SceneObject* parent, bool worldStay);
  static void AddChild(engine::SceneObject& obj, engine::SceneObject& child, bool isWorldStay) {
    SetParent(child, &obj, isWorldStay);
  }

  /// A new copy of the template `obj` in the current world. isClone false: named exactly like
  /// the template (the object pool groups by it); true: the engine's name for copies. The
  /// game's code makes its copies in its own world (engine::World::Instantiate); this form, the
  /// name of the game's design, is kept for the tests.
  static engine::SceneObject& InstantiateSelf(const engine::Template& obj, bool isClone);
  /// The same, returning the copy's T (null when the copy has none).
  template <class T>
  static T* InstantiateSelf(const engine::Template& obj, bool isClone) {
    return InstantiateSelf(obj, isClone).GetComponent<T>();
  }
  /// Destroys `obj` at the end of the frame; nothing for null.
  static void DestroySelf(engine::SceneObject* obj);

  /// Bounds of every mesh renderer under `obj` (itself included), measured with `obj` at the
  /// origin, unrotated and at unit scale, centred on the mean of the renderers' centres; the
  /// transform is restored. Empty bounds at the origin without renderers.
  /// `CaculateBounds`: the helper's name in the game's design.
  static engine::Bounds CaculateBounds(engine::SceneObject& obj);
  /// One mesh combining the meshes of every mesh renderer under `obj` (itself included, the
  /// same renderers CaculateBounds measures), in `obj`'s local space: positions and normals
  /// transformed, UVs and colours carried, each sub-mesh kept with its material (see
  /// engine::CombineMeshes). An empty mesh without renderers.
  /// `GetMeshConbine`: the helper's name in the game's design.
  static engine::Mesh GetMeshConbine(const engine::SceneObject& obj);

  /// `came`'s view rendered into a temporary target of the size of `r`, and the pixels of `r`
  /// in it as a new opaque texture (RGB, alpha 255; see engine::CaptureScreen). Null in
  /// headless runs, which draw nothing.
  /// The parameter name `came`: as the game's design names it.
  static std::shared_ptr<engine::Texture> CaptureScreen(const engine::Camera& came,
                                                        const engine::Rect& r);

  /// Screen pixels of a world point as seen by `cam`.
  static engine::vec3 WorldToScreenPoint(const engine::Camera& cam, engine::vec3 worldPoint) {
    return cam.WorldToScreenPoint(worldPoint);
  }
  static bool ScreenPointToLocalPointInRectangle(const engine::Transform& rect,
                                                 engine::vec2 screenPoint,
                                                 const engine::Camera* cam,
                                                 engine::vec2& localPoint);
  static bool ScreenPointToWorldPointInRectangle(const engine::Transform& rect,
                                                 engine::vec2 screenPoint,
                                                 const engine::Camera* cam,
                                                 engine::vec3& worldPoint);

  /// Installs the UI layer's answers for `world` (null restores the defaults).
  static void SetUiQueries(engine::World& world, std::shared_ptr<const UiQueries> queries);
};

}  // namespace game
