#pragma once
// The UI system's state and the geometry its parts share. Internal to engine/ui: layout.cpp
// fills the cache, pointer.cpp reads it for ray casts and pointer dispatch, drawing.cpp turns
// it into the draw list.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/draw/draw_list.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"
#include "ui/internal/font.h"

namespace engine::ui_internal {

/// The local matrix of a transform (rotation, scale, position).
mat4 LocalMatrix(const Transform& t);
bool IsRootCanvas(const SceneObject& o);
/// The canvas size for a screen: the reference canvas of its orientation grown to the screen's
/// aspect; `scale` is screen pixels per reference pixel.
vec2 FitCanvas(World::ScreenSize s, float& scale);
inline bool IsLandscape(World::ScreenSize s) { return s.width > s.height; }
inline Rect CenteredRect(vec2 size) { return {-size * 0.5f, size * 0.5f}; }
inline vec2 ScreenCenter(World::ScreenSize s) {
  return vec2(static_cast<float>(s.width), static_cast<float>(s.height)) * 0.5f;
}
/// The point of a rectangle's own plane (z = 0 under `toCanvas`) seen at canvas point `c`,
/// looking along the canvas's z; empty when that plane is seen edge-on.
std::optional<vec2> CanvasToLocal(const mat4& toCanvas, vec2 c);
/// The same with the inverse matrix already at hand (the cached layout keeps it).
std::optional<vec2> CanvasToLocalInv(const mat4& inv, vec2 c);
vec2 AnchorRef(const UiRect& rt, const Rect& parent);
Rect RectIn(const UiRect& rt, const Rect& parent);
/// The rectangle of `o` (of its parent) in its own local space, computed up the hierarchy.
Rect NodeRect(const SceneObject& o);
Rect ParentRect(const SceneObject& o);
/// Local space of `o` to its root canvas's space (reference pixels, canvas centre at origin).
mat4 ToCanvas(const SceneObject& o);
/// The canvas-space bounding box of `r` (local to `m`).
Rect Bounds(const mat4& m, const Rect& r);

}  // namespace engine::ui_internal

namespace engine {

struct UiSystem::State {
  World& world;
  FontCache fonts;
  struct CanvasEntry {
    Ref<Canvas> canvas;
    std::uint64_t seq;
  };
  std::vector<CanvasEntry> canvases;
  // Every OrientedRect, and the orientation the poses were last applied for (-1: none).
  std::vector<Ref<OrientedRect>> oriented;
  int orientation = -1;
  bool orientedAdded = false;  // a pose not applied yet
  std::uint64_t nextSeq = 0;

  // The cached layout: every visited object in drawing order.
  struct Node {
    SceneObject* object;
    Handle handle;  // the object's: entries are checked before use outside their frame
    mat4 toCanvas;
    Rect rect;
    float alpha;  // product of the fade groups' alphas
    bool blocks;  // every group above lets ray casts through to it
    bool clipped;
    Rect clip;  // canvas space, when clipped
  };
  struct GraphicEntry {
    Graphic* graphic;
    std::size_t node;
  };
  // A graphic that ray casts can hit, with what the cast needs precomputed.
  struct Target {
    std::size_t node;
    mat4 fromCanvas;  // inverse of the node's toCanvas
  };
  std::vector<Node> nodes;
  std::vector<GraphicEntry> graphics;
  std::vector<Target> targets;
  float scale = 1.0f;
  vec2 canvasSize{kReferenceWidth, kReferenceHeight};
  vec2 screenCenter{0.0f};
  World::ScreenSize laidOutFor{-1, -1};
  bool haveLayout = false;
  std::int64_t laidOutFrame = -1;  // the world's frame count at the cached layout
  // The draw list laid out the state the next frame starts from: its input phase adopts it.
  bool layoutFresh = false;
  std::int64_t layoutCount = 0;
  bool textsHidden = false;  // SetTextsHidden

  GraphicMesh mesh;
  UiDrawList drawList;
  // The graphics drawList holds, in order: which triangles of each (their Drawn::made), its
  // clip, and the list's sizes before it, to cut the list back to.
  struct Listed {
    const Graphic* graphic;
    std::uint64_t made;
    bool clipped;
    vec2 clipMin, clipMax;
    std::uint32_t vertices, batches, lastBatchCount;
  };
  std::vector<Listed> listed;
  std::uint64_t trianglesMade = 0;  // triangles made for a graphic so far (Graphic::Drawn)

  struct Press {
    Ref<SceneObject> target;      // the pointer handlers' object
    Ref<SceneObject> dragTarget;  // the drag handlers' object
    vec2 pressPosition{0.0f};
    vec2 lastPosition{0.0f};
    bool inside = true;
    bool dragging = false;
  };
  std::unordered_map<int, Press> presses;

  explicit State(World& w) : world(w) {}

  struct Inherited {
    float alpha = 1.0f;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
  };
  void Visit(SceneObject& o, const mat4& parentM, const Rect& parentRect, Inherited in, bool root,
             bool driven);
  void PlaceAnchored(SceneObject& o, UiRect& rt, const Rect& parentRect);
  /// Lays out when the cache is not this frame's (or the screen changed since).
  void EnsureLayout(UiSystem& ui);
};

}  // namespace engine
