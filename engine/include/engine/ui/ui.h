#pragma once
// The UI toolkit: UI rects on a 720 × 1280 portrait reference canvas, images with sprites
// and fills, texts, buttons, fade groups, the UI ray cast and pointer notifications.
//
// Units and spaces.
//   - A root Canvas (a Canvas with no Canvas above it) covers the whole screen. Its rectangle is
//     the reference canvas grown along one axis to the window's aspect, so a 720 × 1280 window
//     and a 1080 × 1920 one show the same layout and a taller one shows more at the top and
//     bottom. The screen shows the canvas scaled by ScaleFactor() = min(W / 720, H / 1280). A
//     window wider than tall is landscape: its reference canvas is 1280 × 720 (ScaleFactor() =
//     min(W / 1280, H / 720)), and objects with an OrientedRect take their landscape place.
//   - Local positions, rectangles and sizes below a root canvas are reference pixels. The root
//     canvas drives its own Transform's local scale to kWorldUnitsPerPixel (0.01): one world unit
//     is 100 reference pixels. A tween that moves a panel 20 world units moves it 2000 pixels
//     (off the screen), and a gain text that rises 0.5 rises 50 pixels. Nested canvases (a
//     canvas below the root canvas, as on every panel) are not driven; their scale is theirs.
//   - Screen points are pixels with the origin at the bottom-left corner, y up.
//
// UiRect and Transform. The Transform's local position is the truth for where an object
// is; the anchored position is a view of it: the pivot's offset from the anchor reference point
// in the parent's rectangle. When the parent's rectangle changes size (another window size),
// the layout pass moves the object with its anchors, keeping its anchored position. After a
// re-parent the local position stays what the Transform kept (set it, or the anchored position,
// afterwards).
//
// Drawing order is sibling order, depth first, root canvases by sortOrder then creation. The
// UI ray cast returns the topmost raycast target under a point; objects that are inactive, and
// subtrees of a fade group that does not block ray casts or whose alpha is 0, are not hit.
//
// Layout once per frame. The layout pass (placing rectangles, child layouts, fit-to-contents,
// press feedback, fade groups and masks) runs at most once per frame and is cached: the
// draw list lays out the state at the end of a frame, and the next frame's ray casts, pointer
// dispatch and IsPointerOverUI read that layout; without a draw list (headless) the first
// query of a frame lays out, and a frame nobody asks about lays out nothing. A panel opened by
// a handler becomes hittable from the next frame on, as it becomes visible. Code outside the
// frame (tests, tools) that changed the tree calls Layout() to refresh the cache.
//
// The draw list is kept from frame to frame: a graphic whose placement, rectangle, groups'
// alpha and own look (every field its triangles are made from, see Graphic::SameLook) are
// what they were keeps its screen triangles, and the list keeps what it held up to the first
// graphic that differs. Fields are read, not watched: changing them directly is fine.
//
// Layout, hit testing and the draw list need no window: headless runs and tests use them as is.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw/texture.h"
#include "engine/math/math.h"
#include "engine/math/rect.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/world.h"

namespace engine {

class Camera;
class SceneObject;
class FontCache;
class Tween;
struct UiDrawList;

constexpr float kReferenceWidth = 720.0f;
constexpr float kReferenceHeight = 1280.0f;
constexpr float kLandscapeReferenceWidth = 1280.0f;
constexpr float kLandscapeReferenceHeight = 720.0f;
constexpr float kWorldUnitsPerPixel = 0.01f;

/// A picture: a texture and the part of it to show (pixels, rows from the top; an empty
/// rectangle means the whole texture). `border` (left, bottom, right, top, in texture pixels)
/// marks the edges that a sliced image keeps unstretched; one texture pixel is one reference
/// pixel. Shared by images through shared_ptr.
struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  int x = 0, y = 0, width = 0, height = 0;
  vec4 border{0.0f};
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture);
};
using SpritePtr = std::shared_ptr<const Sprite>;

class UiRect : public Component {
 public:
  vec2 anchorMin{0.5f};
  vec2 anchorMax{0.5f};
  vec2 pivot{0.5f};
  /// The size minus the size of the anchor rectangle (the plain size when both anchors meet).
  vec2 sizeDelta{100.0f};

  vec2 AnchoredPosition() const;
  void SetAnchoredPosition(vec2 p);
  /// This object's rectangle in its own local space (the pivot at the origin).
  Rect GetRect() const;
  vec2 Size() const { return GetRect().Size(); }
  /// Sets the size (sizeDelta for the current anchor rectangle).
  void SetSize(vec2 size);
  void SetAnchors(vec2 min, vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  /// Anchors at the parent's corners, no size delta, centred: fills the parent.
  void Stretch();

 private:
  friend class UiSystem;
  Handle placedParent_;   // the parent the object was last placed under
  vec2 placedRef_{0.0f};  // the anchor reference point it was placed at
  bool placed_ = false;
};

/// Groups a subtree: its alpha multiplies the subtree's, and it can turn off ray casts and
/// interaction for the subtree.
class FadeGroup : public Component {
 public:
  FadeGroup() { MarkFamily(this); }
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

/// Clips the drawing and the ray casts of its object and subtree to its rectangle (the
/// rectangle's bounding box on the screen). Masks nest: the clip is their intersection.
class RectMask : public Component {
 public:
  RectMask() { MarkFamily(this); }
};

/// Where a block sits in a rectangle (texts, child layouts).
enum class TextAnchor {
  kUpperLeft,
  kUpperCenter,
  kUpperRight,
  kMiddleLeft,
  kMiddleCenter,
  kMiddleRight,
  kLowerLeft,
  kLowerCenter,
  kLowerRight,
};

/// Places the active direct children that have a UiRect one after another: in a column
/// (vertical), a row (horizontal) or a grid of `cellSize` cells, inside `padding` (left, right,
/// top, bottom) with `spacing` between them, the block aligned in the rectangle by
/// `childAlignment`. The children's anchors and pivots are left alone; their positions are
/// driven every layout (a child's own anchored position is overwritten). With
/// controlChildWidth (vertical) or controlChildHeight (horizontal) children span the inner
/// width or height; a grid sizes its children to the cell unless controlChildSize is off.
class ChildLayout : public Component {
 public:
  ChildLayout() { MarkFamily(this); }
  enum class Kind { kVertical, kHorizontal, kGrid };
  Kind kind = Kind::kVertical;
  vec4 padding{0.0f};  // left, right, top, bottom
  vec2 spacing{0.0f};  // x between columns, y between rows (vertical uses y, horizontal x)
  vec2 cellSize{100.0f};
  /// Grid: columns per row; 0 fits as many as the width holds.
  int constraintCount = 0;
  TextAnchor childAlignment = TextAnchor::kUpperLeft;
  bool controlChildWidth = false;
  bool controlChildHeight = false;
  /// Grid: children take the cell's size (on) or keep their own, centred in their cell (off).
  bool controlChildSize = true;
};

/// Sizes its object to its content on each axis it fits: the block of a ChildLayout on the
/// same object, else the text of a Text on it, else the bounds of its children's rectangles.
/// Fitting an axis overrides sizeDelta on it (anchors should meet on that axis).
class FitToContent : public Component {
 public:
  bool fitWidth = false;
  bool fitHeight = false;
};

/// Where an object sits in a portrait window and in a landscape one (wider than tall): its
/// anchors, pivot, size delta, anchored position and scale, and, when the object has a layout
/// group, that group's arrangement. The layout pass applies the pose of the screen's orientation
/// whenever it differs from the one last applied (at the first layout, and when a window turns),
/// so a layout file can arrange a screen for either shape. Between turns the object is the
/// code's and its tweens' as any other.
class OrientedRect : public Component {
 public:
  struct Arrangement {
    ChildLayout::Kind kind = ChildLayout::Kind::kVertical;
    vec4 padding{0.0f};
    vec2 spacing{0.0f};
    vec2 cellSize{100.0f};
    int constraintCount = 0;
    TextAnchor childAlignment = TextAnchor::kUpperLeft;
    bool controlChildWidth = false, controlChildHeight = false;
    bool controlChildSize = true;
  };
  struct Pose {
    vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, sizeDelta{100.0f}, position{0.0f};
    float scale = 1.0f;
    std::optional<Arrangement> layout;  // for the object's ChildLayout
    int fontSize = 0;                   // for the object's Text; 0 leaves it
  };
  Pose portrait, landscape;

  /// Applies the pose now (the layout pass calls it when the orientation changes).
  void Apply(bool isLandscape);
  /// The orientation last applied: -1 none yet, 0 portrait, 1 landscape.
  int Applied() const { return applied_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  int applied_ = -1;
};

class Canvas : public Component {
 public:
  int sortOrder = 0;        // root canvases only: higher draws later (on top)
  Ref<Camera> worldCamera;  // kept for the callers that assign one; screen mapping is fixed
  bool IsRoot() const;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

/// Something drawn on a canvas: colour, and whether the UI ray cast can hit it.
class Graphic : public Component {
 public:
  Graphic();
  ~Graphic() override;
  vec4 color{1.0f};
  bool raycastTarget = true;

  /// The pressed or disabled look of a button multiplies the colour (set by Button).
  void SetTint(vec4 tint) { tint_ = tint; }
  vec4 Tint() const { return tint_; }

 protected:
  friend class UiSystem;
  /// Appends this graphic's triangles in its local space (reference pixels); `rect` is its
  /// rectangle. Positions are mapped to the screen by the caller.
  virtual void Populate(const Rect& rect, float pixelScale, struct GraphicMesh& out) = 0;
  /// Whether Populate(rect, pixelScale) would append what it appended right before the last
  /// KeepLook: every input it reads compared with the copy KeepLook made. The draw list then
  /// reuses the screen triangles it kept for the graphic (it compares the rectangle, the
  /// scale, the placement and the groups' alpha itself). The default answers no, so a graphic
  /// that keeps no copy is populated every frame.
  virtual bool SameLook(const Rect& rect, float pixelScale);
  /// Copies what SameLook compares; called right after a Populate.
  virtual void KeepLook() {}

 private:
  vec4 tint_{1.0f};
  struct Drawn;  // the draw list's copy of this graphic's last screen triangles
  std::unique_ptr<Drawn> drawn_;
};

struct GraphicVertex {
  vec2 position;  // local reference pixels
  vec2 uv;
  vec4 color;
};
/// Triangles of one graphic, in runs that share a texture.
struct GraphicMesh {
  struct Run {
    std::shared_ptr<const Texture> texture;  // null: plain colour
    std::size_t first = 0, count = 0;        // vertices, three per triangle
  };
  std::vector<GraphicVertex> vertices;
  std::vector<Run> runs;
  void Clear() {
    vertices.clear();
    runs.clear();
  }
  void Begin(std::shared_ptr<const Texture> texture);
  void Triangle(const GraphicVertex& a, const GraphicVertex& b, const GraphicVertex& c);
  void Quad(const Rect& r, const Rect& uv, vec4 color);
};

class Image : public Graphic {
 public:
  /// Simple: the sprite stretched over the rectangle. Sliced: the corners kept at their size,
  /// the edges and the middle stretched (rounded panels). Filled: a part by fillAmount; with a
  /// bordered sprite and a straight fill the part is sliced, its caps whole from any amount
  /// above 0 and the length between them in proportion (a progress bar's pill).
  enum class Type { kSimple, kSliced, kFilled };
  enum class FillMethod { kHorizontal, kVertical, kRadial360 };
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top,
  /// 3 left (where the filled sector starts).
  SpritePtr sprite;
  Type type = Type::kSimple;
  FillMethod fillMethod = FillMethod::kHorizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;

  float FillAmount() const { return fillAmount_; }
  /// Clamped to 0 … 1.
  void SetFillAmount(float amount);

 protected:
  void Populate(const Rect& rect, float pixelScale, GraphicMesh& out) override;
  bool SameLook(const Rect& rect, float pixelScale) override;
  void KeepLook() override;

 private:
  float fillAmount_ = 1.0f;
  // What Populate read when the draw list last kept the triangles: the sprite's fields (not
  // only its address, since a Sprite the caller still holds may be changed in place) and the
  // texture's size, which map it to texture coordinates. The texture is compared by address,
  // kept alive by lookTexture_ so that no other texture can come to have it.
  struct Look {
    bool sprite = false;
    const Texture* texture = nullptr;
    int x = 0, y = 0, width = 0, height = 0, textureWidth = 0, textureHeight = 0;
    vec4 border{0.0f}, color{1.0f}, tint{1.0f};
    Type type = Type::kSimple;
    FillMethod fillMethod = FillMethod::kHorizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    bool operator==(const Look&) const = default;
  };
  Look CurrentLook() const;
  Look look_;
  std::shared_ptr<const Texture> lookTexture_;
};

/// The laid-out glyphs of a text, in the text's local space (reference pixels).
struct TextLayout {
  struct Glyph {
    Rect rect;
    Rect uv;
    vec4 color;
    int page;  // atlas page
  };
  std::vector<Glyph> glyphs;
  vec2 size{0.0f};  // of the text block
  int lines = 0;
};

/// A text label. UTF-8; "\r\n", "\n" and "\r" break lines; with richText, "<color=#RRGGBB>"
/// (or #RRGGBBAA) … "</color>" colours a span (spans nest). Long lines wrap at the rectangle's
/// width (between any two CJK characters, after a colon that follows one, at spaces in other
/// text) unless wrap is off.
class Text : public Graphic {
 public:
  int fontSize = 32;  // reference pixels
  TextAnchor alignment = TextAnchor::kMiddleCenter;
  bool wrap = true;
  bool richText = true;
  float lineSpacing = 1.0f;

  /// An outline of `outlineWidth` reference pixels drawn around every glyph (0: none), and a
  /// drop shadow at `shadowOffset` (alpha 0: none); both keep big numbers readable over the
  /// 3D scene. Rich-text colours do not change them.
  vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  float outlineWidth = 0.0f;
  vec4 shadowColor{0.0f};
  vec2 shadowOffset{0.0f, -3.0f};

  const std::string& GetText() const { return text_; }
  /// The same text again changes nothing (the layout stays cached).
  void SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    ++textVersion_;
  }
  /// The size the text needs (reference pixels) when wrapped at `width` (0: no wrapping).
  vec2 PreferredSize(float width, float pixelScale = 1.0f);

  /// Lays the text out for `box` (its rectangle) at `pixelScale` screen pixels per reference
  /// pixel, reusing the previous layout when nothing changed.
  const TextLayout& Layout(const Rect& box, float pixelScale);
  /// Forgets the cached layout (benchmarks).
  void Invalidate() { cachedScale_ = -1.0f; }
  /// Makes the glyphs this text shows at `pixelScale` (and, when it shows a number, every
  /// digit at its size, for the numbers it will show), so that the frame that first shows
  /// them does not render them.
  void PrepareGlyphs(float pixelScale);

 protected:
  void Populate(const Rect& rect, float pixelScale, GraphicMesh& out) override;
  bool SameLook(const Rect& rect, float pixelScale) override;
  void KeepLook() override;

 private:
  // What Populate reads besides the layout (the glyphs' atlas pages only grow, so a glyph's
  // page stays its texture).
  struct Look {
    std::uint64_t layout = 0;  // layoutVersion_
    vec4 tint{1.0f}, outlineColor{0.0f}, shadowColor{0.0f};
    float outlineWidth = 0.0f;
    vec2 shadowOffset{0.0f};
    bool operator==(const Look&) const = default;
  };
  Look CurrentLook() const {
    return {layoutVersion_, Tint(), outlineColor, shadowColor, outlineWidth, shadowOffset};
  }
  Look look_;
  std::uint64_t layoutVersion_ = 0;  // grows each time layout_ is made again; 0: never kept
  std::string text_;
  // Grows with every change of text_ (SetText is its only writer): the layout's cache compares
  // it instead of the strings, which live apart from the Text in memory.
  std::uint64_t textVersion_ = 0;
  TextLayout layout_;
  std::uint64_t cachedTextVersion_ = 0;
  Rect cachedBox_;
  float cachedScale_ = -1.0f;
  int cachedSize_ = 0;
  TextAnchor cachedAlign_ = TextAnchor::kMiddleCenter;
  bool cachedWrap_ = true, cachedRich_ = true;
  float cachedSpacing_ = 1.0f;
  vec4 cachedColor_{1.0f};
};

struct PointerEvent {
  int fingerId = 0;
  vec2 position{0.0f};       // screen pixels
  vec2 delta{0.0f};          // screen pixels since the previous drag notification
  vec2 pressPosition{0.0f};  // where the press began
};

/// Receives pointer notifications. A component that derives from this (and from Component) gets
/// them when a press starts on its object or on a descendant without a handler of its own.
class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  /// The pointer left the pressed object while held.
  virtual void OnPointerExit(const PointerEvent&) {}
  /// Released over the object it was pressed on.
  virtual void OnPointerClick(const PointerEvent&) {}
};

/// Receives drags. A press that starts on the object or a descendant and moves further than
/// a few pixels becomes a drag of the nearest such handler; the press's own handler (a button
/// inside a scroll area) then gets OnPointerUp and no click.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
};

/// Scrolls its `content` (a direct child) by dragging, keeping the content over the viewport
/// (this object's rectangle): content smaller than the viewport stays at its top (vertical) or
/// left (horizontal) edge. Usually paired with a RectMask and an Image that catches the drags.
///
/// Inertia: released while moving, the content glides on with the drag's last speed, which
/// falls to `decelerationRate` of itself every second (unscaled time) and ends at an edge. A new
/// press on the area stops the glide.
class ScrollArea : public Component, public IDragHandler, public IPointerHandler {
 public:
  Ref<UiRect> content;
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;

  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;
  void OnPointerDown(const PointerEvent& e) override;
  /// Moves the content by `delta` reference pixels, then clamps it; returns how far it moved.
  vec2 ScrollBy(vec2 delta);
  /// Scrolls (at once, clamped) so that `descendant`'s rectangle is centred in the viewport
  /// where the content allows; lays the UI out first.
  void ScrollIntoView(const SceneObject& descendant);
  /// Reference pixels per second of the glide (0 at rest and while dragged).
  vec2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = vec2(0.0f); }

 protected:
  void Update() override;

 private:
  vec2 velocity_{0.0f};
  bool dragging_ = false;
};

/// Listeners of a click. Listeners added during an invocation run from the next one on.
class ClickEvent {
 public:
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t ListenerCount() const { return listeners_.size(); }
  void Invoke();

 private:
  std::vector<std::function<void()>> listeners_;
};

/// A button: clicks, a pressed and disabled tint, and a press feedback that scales the object's
/// drawing (not its Transform, which tweens may own) to `pressScale` while held and springs
/// back with a small overshoot when released.
class Button : public Component, public IPointerHandler {
 public:
  Button() { MarkFamily(this); }
  ClickEvent onClick;
  bool interactable = true;
  float pressScale = 0.94f;  // 1: no press feedback
  /// The graphic that shows the pressed look; the first Graphic of the object when unset.
  Ref<Graphic> targetGraphic;
  vec4 normalColor{1.0f};
  vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  /// Its own flag and those of the fade groups above it.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }
  /// The drawing scale of the press feedback right now (1 at rest).
  float VisualScale() const { return visualScale_; }

  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void OnPointerExit(const PointerEvent&) override;
  void OnPointerClick(const PointerEvent&) override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void ApplyLook();
  // The fade group each object from this one up to the root shows (its first one), nearest
  // first, as of the world's structure version groupsVersion_. Their flags are read live.
  const std::vector<const FadeGroup*>& Groups() const;
  mutable std::vector<const FadeGroup*> groups_;
  mutable std::uint64_t groupsVersion_ = 0;
  mutable bool groupsKnown_ = false;
  bool pressed_ = false;
  float visualScale_ = 1.0f;
  float scaleVelocity_ = 0.0f;
};

/// A button with an on/off state: a click flips isOn, shows `graphic` only while on, and tells
/// the listeners the new state. SetIsOn changes the state without a click (listeners hear it
/// when it changes).
class Toggle : public Button {
 public:
  Ref<SceneObject> graphic;
  std::vector<std::function<void(bool)>> onValueChanged;

  bool IsOn() const { return isOn_; }
  void SetIsOn(bool on);
  void OnPointerClick(const PointerEvent&) override;

 protected:
  void Awake() override;

 private:
  bool isOn_ = true;
};

/// A visible element of the laid-out UI, as a layout check reads it: every graphic that draws
/// (not wholly outside its masks, alpha above 0) and every button whose object is laid out,
/// in drawing order. Rectangles are screen pixels (origin bottom-left), clipped by the masks.
struct UiElement {
  enum class Kind { kText, kButton, kImage };
  const SceneObject* object = nullptr;
  Kind kind = Kind::kImage;
  Rect rect;             // the object's rectangle (its bounding box on the screen)
  bool clipped = false;  // a mask hides part of it (a cell scrolled half out of view)
  float alpha = 1.0f;    // the colour's alpha times the canvas groups' (images and texts)
  // Texts: the laid-out glyphs' bounds, the font size in screen pixels, the colour (tint
  // applied), and the outline (alpha 0: none) with its width in screen pixels.
  Rect ink;
  float px = 0.0f;
  vec4 color{1.0f};
  vec4 outline{0.0f};
  float outlineWidth = 0.0f;
  bool interactable = true;  // buttons
};

/// The world's UI: canvases, layout, the ray cast, pointer dispatch and the draw list.
class UiSystem : public WorldSystem {
 public:
  explicit UiSystem(World& world);
  ~UiSystem() override;

  /// Screen pixels per reference pixel for the world's screen size.
  float ScaleFactor() const;
  /// The root canvas's rectangle size in reference pixels.
  vec2 CanvasSize() const;
  /// Whether the screen is wider than tall (the landscape reference canvas and poses).
  bool IsLandscape() const;

  /// Places every UI rect under the root canvases for the current screen and caches
  /// the result for ray casts (see "Layout once per frame" above).
  void Layout();
  /// The topmost raycast target under `screenPoint` in the cached layout (laid out first when
  /// there is none yet, or the screen changed), or null.
  SceneObject* Raycast(vec2 screenPoint);
  /// Layout, then every visible graphic as screen-space triangles, in drawing order.
  const UiDrawList& BuildDrawList();
  /// Layout, then the visible elements (see UiElement).
  std::vector<UiElement> VisibleElements();
  /// While set, the draw list leaves texts out: a layout check draws the frame once more
  /// without them to measure the colour behind each text.
  void SetTextsHidden(bool hidden);
  /// Layouts run so far (tests check that queries do not lay out again).
  std::int64_t LayoutCount() const;
  /// Glyphs the texts' font has rendered so far (a frame that makes new ones pays for them).
  std::int64_t GlyphsMade() const;

  /// The screen-space bounding box of a UI object's rectangle.
  Rect ScreenRect(const SceneObject& o);
  /// The object whose pointer handlers a press on `hit` reaches (itself or an ancestor), or null.
  static SceneObject* PointerTarget(SceneObject* hit);

  /// Screen pixels of a point in the local space of a UI object (after a layout).
  vec2 LocalToScreen(const Transform& t, vec2 local);
  vec2 LocalToScreen(const UiRect& rt, vec2 local) {
    return LocalToScreen(rt.GetTransform(), local);
  }
  /// The point of `t`'s z = 0 plane under a screen point, in `t`'s local space; false when the
  /// plane is edge-on to the screen.
  bool ScreenToLocal(const Transform& t, vec2 screenPoint, vec2& local);

  FontCache& Fonts();
  /// Finds and opens the texts' font now instead of at the first text drawn (fontconfig and
  /// the font file take several milliseconds): a windowed start-up does it on its build thread.
  void PrepareText();
  /// Makes ahead the glyphs of every Text of the world, shown or not (Text::PrepareGlyphs), at
  /// the world's screen scale. A windowed start-up does it on its build thread, so that a
  /// panel's first frame (the main screen after the loading bar) makes no glyphs.
  void PrepareGlyphs();

  /// Dispatches pointer notifications for this frame's touches (the input phase runs it).
  void DispatchPointers();

 private:
  friend class Canvas;
  friend class OrientedRect;
  struct State;
  std::unique_ptr<State> s_;
};

/// `screenPoint` in `rect`'s local coordinates (reference pixels); false when the point's ray
/// misses the rectangle's plane. `cam` is accepted for callers that name the UI camera; canvases
/// are drawn in screen space, so it does not change the result.
bool ScreenPointToLocalPointInRectangle(const UiRect& rect, vec2 screenPoint, const Camera* cam,
                                        vec2& localPoint);
bool ScreenPointToLocalPointInRectangle(const Transform& rect, vec2 screenPoint, const Camera* cam,
                                        vec2& localPoint);
/// The same point in world coordinates.
bool ScreenPointToWorldPointInRectangle(const Transform& rect, vec2 screenPoint, const Camera* cam,
                                        vec3& worldPoint);
/// Whether a UI ray cast at the current pointer position (the mouse, or the latest touch) hits.
bool IsPointerOverUI(World& world);
/// Whether a UI ray cast at the position of this frame's touch `fingerId` hits.
bool IsPointerOverUI(World& world, int fingerId);

/// Tweens of the group's alpha and of the image's fill amount (TweenSystem value tweens bound to
/// the component: they stop when it is destroyed). Include engine/tween/tween.h to use them.
Tween FadeTo(FadeGroup& group, float to, float duration);
Tween FillTo(Image& image, float to, float duration);

}  // namespace engine
