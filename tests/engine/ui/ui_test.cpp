#include "engine/ui/ui.h"

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "engine/draw/draw_list.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"

namespace engine {
namespace {

class Ui : public ::testing::Test {
 protected:
  Ui() {
    root_ = &w_.CreateObject("UIRoot");
    root_->AddComponent<UiRect>();
    root_->AddComponent<Canvas>();
  }

  SceneObject& Widget(const char* name, SceneObject* parent, vec2 anchor, vec2 size, vec2 pos,
                      bool image = true) {
    SceneObject& o = w_.CreateObject(name, &(parent ? parent : root_)->GetTransform());
    auto& rt = o.AddComponent<UiRect>();
    rt.SetAnchors(anchor, anchor);
    rt.pivot = anchor;
    rt.sizeDelta = size;
    rt.SetAnchoredPosition(pos);
    if (image) o.AddComponent<Image>();
    return o;
  }

  // Screen-space bounds of a widget's rectangle.
  Rect ScreenRect(SceneObject& o) {
    auto& ui = w_.System<UiSystem>();
    ui.Layout();
    auto& rt = *o.GetComponent<UiRect>();
    const Rect r = rt.GetRect();
    return {ui.LocalToScreen(rt, r.min), ui.LocalToScreen(rt, r.max)};
  }

  // Presses at down, slides to up if that differs, and releases there. Each step gets a frame of
  // its own, and the last one delivers the release, so its effects can be checked as soon as this
  // returns.
  void Tap(vec2 down, vec2 up) {
    auto& in = w_.System<Input>();
    in.PointerDown(0, down);
    w_.Frame(0.016f);
    if (up != down) {
      in.PointerMove(0, up);
      w_.Frame(0.016f);
    }
    in.PointerUp(0, up);
    w_.Frame(0.016f);
  }

  World w_;
  SceneObject* root_;
};

// Allows a hundredth of a pixel for float rounding. A failure is reported at these lines and not
// at the caller, which is why loops over cases add SCOPED_TRACE.
void ExpectNear(vec2 a, vec2 b) {
  EXPECT_NEAR(a.x, b.x, 0.01f);
  EXPECT_NEAR(a.y, b.y, 0.01f);
}

TEST_F(Ui, AnchorsKeepCornerButtonsInTheirCornersAtOtherWindowSizes) {
  SceneObject& topRight = Widget("TopRight", nullptr, {1, 1}, {100, 80}, {-10, -20});
  SceneObject& bottomLeft = Widget("BottomLeft", nullptr, {0, 0}, {100, 80}, {10, 20});
  struct Case {
    int w, h;
  };
  for (Case c : {Case{720, 1280}, Case{1080, 1920}, Case{1440, 1280}, Case{1280, 720},
                 Case{720, 1600}, Case{360, 640}, Case{720, 1280}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    w_.SetScreen({c.w, c.h});
    const float s = w_.System<UiSystem>().ScaleFactor();
    // A landscape window (wider than tall) has the 1280 x 720 reference canvas.
    EXPECT_FLOAT_EQ(s, c.w > c.h ? std::min(c.w / 1280.0f, c.h / 720.0f)
                                 : std::min(c.w / 720.0f, c.h / 1280.0f));
    const Rect tr = ScreenRect(topRight);
    ExpectNear(tr.max, vec2(c.w - 10 * s, c.h - 20 * s));
    ExpectNear(tr.Size(), vec2(100, 80) * s);
    ExpectNear(ScreenRect(bottomLeft).min, vec2(10, 20) * s);
    ExpectNear(topRight.GetComponent<UiRect>()->AnchoredPosition(), vec2(-10, -20));
  }
}

TEST_F(Ui, StretchedPanelsFollowTheCanvasAndNestedAnchorsFollowThem) {
  SceneObject& panel = Widget("Panel", nullptr, {0, 0}, {0, 0}, {0, 0});
  panel.GetComponent<UiRect>()->Stretch();
  SceneObject& corner = Widget("Corner", &panel, {1, 0}, {50, 50}, {0, 0});
  w_.SetScreen({720, 1440});  // taller: the canvas is 720 x 1440 reference pixels at scale 1
  EXPECT_EQ(w_.System<UiSystem>().CanvasSize(), vec2(720, 1440));
  ExpectNear(ScreenRect(panel).max, vec2(720, 1440));
  ExpectNear(ScreenRect(corner).min, vec2(670, 0));
  w_.SetScreen({2560, 1280});  // landscape: 2275.6 x 1280 reference pixels at scale 1280 / 720
  const float s = 1280.0f / 720.0f;
  ExpectNear(ScreenRect(panel).max, vec2(2560, 1280));
  ExpectNear(ScreenRect(corner).min, vec2(2560 - 50 * s, 0));
}

TEST_F(Ui, WorldUnitsAreOneHundredReferencePixels) {
  w_.SetScreen({1080, 1920});  // scale 1.5
  SceneObject& panel = Widget("Panel", nullptr, {0.5f, 0.5f}, {200, 200}, {0, 0});
  const vec2 before = ScreenRect(panel).Center();
  Transform& t = panel.GetTransform();
  t.SetPosition(t.Position() + vec3(0, -20, 0));  // the drop-out closing
  EXPECT_NEAR(ScreenRect(panel).Center().y, before.y - 2000 * 1.5f, 0.05f);
  t.SetPosition(t.Position() + vec3(0, 20.5f, 0));  // a gain rising 0.5
  EXPECT_NEAR(ScreenRect(panel).Center().y, before.y + 50 * 1.5f, 0.05f);
  EXPECT_NEAR(panel.GetComponent<UiRect>()->AnchoredPosition().y, 50, 1e-3f);
}

TEST_F(Ui, ScreenPointToLocalPointInvertsScaleAndRotation) {
  w_.SetScreen({1080, 1920});
  SceneObject& panel = Widget("Panel", nullptr, {0.5f, 0.5f}, {300, 300}, {100, -50});
  panel.GetTransform().SetLocalScale(vec3(2.0f));
  panel.GetTransform().SetLocalEulerAngles(vec3(0, 0, 30));
  auto& rt = *panel.GetComponent<UiRect>();
  auto& ui = w_.System<UiSystem>();
  for (vec2 local : {vec2(0, 0), vec2(40, -70), vec2(-150, 150)}) {
    vec2 back;
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rt, ui.LocalToScreen(rt, local), nullptr, back));
    ExpectNear(back, local);
  }
  vec2 centre;
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rt, {540, 960}, nullptr, centre));
  vec3 world;
  ASSERT_TRUE(ScreenPointToWorldPointInRectangle(panel.GetTransform(), {540, 960}, nullptr, world));
  EXPECT_NEAR(glm::distance(world, root_->GetTransform().Position()), 0, 1e-4f);
  // The screen centre is the canvas centre: 100 px left of and 50 px above the pivot, then
  // undone by the 2x scale and the 30 degree turn.
  EXPECT_NEAR(glm::length(centre), glm::length(vec2(-100, 50)) / 2, 1e-3f);
  panel.GetTransform().SetLocalEulerAngles(vec3(90, 0, 0));  // edge on: the plane is missed
  EXPECT_FALSE(ScreenPointToLocalPointInRectangle(rt, {540, 960}, nullptr, centre));
}

TEST_F(Ui, RaycastFindsTheTopmostTargetThatBlocks) {
  SceneObject& button = Widget("Button", nullptr, {0.5f, 0.5f}, {200, 100}, {0, 0});
  SceneObject& panel = Widget("Panel", nullptr, {0.5f, 0.5f}, {400, 400}, {0, 0});
  auto& ui = w_.System<UiSystem>();
  const vec2 centre(360, 640);
  EXPECT_EQ(ui.Raycast(centre), &panel);  // drawn later, so on top
  EXPECT_EQ(ui.Raycast({360, 820}), &panel);
  EXPECT_EQ(ui.Raycast({10, 10}), nullptr);

  struct Case {
    const char* what;
    std::function<void()> change, undo;
    bool panelStillThere;  // outside the button
  };
  auto& group = panel.AddComponent<FadeGroup>();
  auto* image = panel.GetComponent<Image>();
  const Case cases[] = {
      {"inactive panel", [&] { panel.SetActive(false); }, [&] { panel.SetActive(true); }, false},
      {"group without ray casts", [&] { group.blocksRaycasts = false; },
       [&] { group.blocksRaycasts = true; }, false},
      {"group at alpha 0", [&] { group.alpha = 0; }, [&] { group.alpha = 1; }, false},
      {"not a raycast target", [&] { image->raycastTarget = false; },
       [&] { image->raycastTarget = true; }, false},
      {"button moved on top", [&] { button.GetTransform().MoveToLast(); },
       [&] { button.GetTransform().MoveToFirst(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    ui.Layout();  // outside a frame, a change is seen after a layout
    EXPECT_EQ(ui.Raycast(centre), &button);
    EXPECT_EQ(ui.Raycast({360, 820}), c.panelStillThere ? &panel : nullptr);
    c.undo();
    ui.Layout();
    EXPECT_EQ(ui.Raycast(centre), &panel);
  }
  image->color.w = 0;  // an invisible image still catches touches
  ui.Layout();
  EXPECT_EQ(ui.Raycast(centre), &panel);
}

// The first query of a frame lays out if no layout is at hand, later ones reuse it, and a layout
// made for drawing serves the next frame's queries. Only the counts can show this, as a layout for
// every query would return the same hits.
TEST_F(Ui, TheLayoutRunsOncePerFrameAndRayCastsReadIt) {
  SceneObject& panel = Widget("Panel", nullptr, {0.5f, 0.5f}, {400, 400}, {0, 0});
  auto& ui = w_.System<UiSystem>();
  w_.Frame(0.016f);
  const std::int64_t before = ui.LayoutCount();  // a frame nobody asked about: no layout
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ui.Raycast({360, 640}), &panel);
  w_.System<Input>().SetMousePosition({360, 640});
  EXPECT_TRUE(IsPointerOverUI(w_));
  EXPECT_EQ(ui.LayoutCount(), before + 1);  // the first query laid out, the others read it
  // A drawing frame: the draw list lays out, and the next frame's queries read that layout.
  ui.BuildDrawList();
  w_.Frame(0.016f);
  EXPECT_EQ(ui.Raycast({360, 640}), &panel);
  // The one added layout is the draw list's; the ray cast after the following frame added none.
  EXPECT_EQ(ui.LayoutCount(), before + 2);
  // A change in the frame shows in the next frame's layout, not in this frame's ray casts.
  panel.SetActive(false);
  EXPECT_EQ(ui.Raycast({360, 640}), &panel);
  w_.Frame(0.016f);
  EXPECT_EQ(ui.Raycast({360, 640}), nullptr);
  // A destroyed object is never returned from a cache made before its removal.
  panel.SetActive(true);
  // Lays out with the panel active, so the cache holds it when it is destroyed. No frame or
  // explicit layout comes between the removal and the ray cast.
  ui.Layout();
  w_.Destroy(panel);
  w_.FlushDestroyed();
  EXPECT_EQ(ui.Raycast({360, 640}), nullptr);
}

TEST_F(Ui, ButtonsClickWhenReleasedOverThemAndShowTheirPressedLook) {
  SceneObject& obj = Widget("Button", nullptr, {0.5f, 0.5f}, {200, 100}, {0, 0});
  SceneObject& label = Widget("Label", &obj, {0.5f, 0.5f}, {50, 50}, {0, 0});
  auto& button = obj.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  const vec2 on(360, 640), off(10, 10);

  auto& in = w_.System<Input>();
  in.PointerDown(0, on);
  w_.Frame(0.016f);
  EXPECT_TRUE(button.IsPressed());
  EXPECT_EQ(obj.GetComponent<Image>()->Tint(), button.pressedColor);
  in.PointerUp(0, on);
  w_.Frame(0.016f);
  EXPECT_EQ(clicks, 1);  // pressed on the child label, which has no handler of its own
  EXPECT_EQ(obj.GetComponent<Image>()->Tint(), button.normalColor);
  (void)label;

  Tap(on, off);  // slid off before release
  EXPECT_EQ(clicks, 1);
  Tap(off, on);  // pressed elsewhere
  EXPECT_EQ(clicks, 1);

  button.interactable = false;
  Tap(on, on);
  EXPECT_EQ(clicks, 1);
  button.interactable = true;
  obj.AddComponent<FadeGroup>().interactable = false;
  Tap(on, on);
  EXPECT_EQ(clicks, 1);
  obj.GetComponent<FadeGroup>()->interactable = true;

  button.onClick.AddListener([&] { button.onClick.RemoveAllListeners(); });
  Tap(on, on);
  EXPECT_EQ(clicks, 2);
  Tap(on, on);
  EXPECT_EQ(clicks, 2);
}

// Logs events in the order they arrive, so a test can compare a whole sequence. Events without an
// override here leave no entry.
struct Recorder : Component, IPointerHandler {
  std::vector<std::string> log;
  void OnPointerDown(const PointerEvent&) override { log.push_back("down"); }
  void OnPointerUp(const PointerEvent&) override { log.push_back("up"); }
  void OnPointerExit(const PointerEvent&) override { log.push_back("exit"); }
  void OnPointerClick(const PointerEvent&) override { log.push_back("click"); }
};

TEST_F(Ui, PointerHandlersHearDownExitUpAndClick) {
  SceneObject& obj = Widget("Repeat", nullptr, {0.5f, 0.5f}, {200, 100}, {0, 0});
  auto& rec = obj.AddComponent<Recorder>();
  Tap({360, 640}, {360, 640});
  Tap({360, 640}, {10, 10});
  // The first tap gives down, up, click, with the click after the up. The second slides off: the
  // exit comes with the move, before the up, and no click follows.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"down", "up", "click", "down", "exit", "up"}));
}

TEST_F(Ui, ScrollAreasClipTheirContentAndScrollByDragging) {
  // A 200 x 200 viewport at the canvas centre holding a 200 x 600 list of three 200 px rows,
  // the middle one a button.
  SceneObject& view = Widget("Scroll", nullptr, {0.5f, 0.5f}, {200, 200}, {0, 0});
  view.AddComponent<RectMask>();
  auto& scroll = view.AddComponent<ScrollArea>();
  scroll.inertia = false;  // exact drag distances here; the glide has its own test
  SceneObject& content = Widget("Content", &view, {0.5f, 1}, {200, 600}, {0, 0}, false);
  scroll.content = content.GetComponent<UiRect>();
  Widget("Row0", &content, {0.5f, 1}, {200, 200}, {0, 0});
  SceneObject& row1 = Widget("Row1", &content, {0.5f, 1}, {200, 200}, {0, -200});
  int clicks = 0;
  row1.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
  auto& ui = w_.System<UiSystem>();

  // Row 1 lies below the viewport: clipped away from drawing and from ray casts.
  const vec2 belowView(360, 640 - 150);
  EXPECT_NE(ui.Raycast(belowView), &row1);
  EXPECT_EQ(ui.Raycast({360, 700}), &content.GetTransform().GetChild(0)->Owner());
  const UiDrawList& list = ui.BuildDrawList();
  ASSERT_FALSE(list.batches.empty());
  EXPECT_TRUE(list.batches.back().clipped);
  ExpectNear(list.batches.back().clipMin, vec2(260, 540));
  ExpectNear(list.batches.back().clipMax, vec2(460, 740));

  // Dragging up by 200 px brings row 1 into view; the press that became a drag clicks nothing.
  Tap({360, 600}, {360, 800});
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(content.GetComponent<UiRect>()->AnchoredPosition().y, 200, 0.01f);
  EXPECT_EQ(ui.Raycast({360, 640}), &row1);
  Tap({360, 640}, {360, 640});
  EXPECT_EQ(clicks, 1);

  scroll.ScrollBy({0, 1000});  // clamped at the end of the list
  EXPECT_NEAR(content.GetComponent<UiRect>()->AnchoredPosition().y, 400, 0.01f);
  scroll.ScrollBy({50, -5000});  // and at its start; no horizontal scrolling
  EXPECT_EQ(content.GetComponent<UiRect>()->AnchoredPosition(), vec2(0, 0));
}

TEST_F(Ui, AReleasedDragGlidesOnSlowsDownStopsAtTheEndAndAPressStopsIt) {
  // A 200 x 200 viewport over a 200 x 2000 list.
  SceneObject& view = Widget("Scroll", nullptr, {0.5f, 0.5f}, {200, 200}, {0, 0});
  view.AddComponent<RectMask>();
  auto& scroll = view.AddComponent<ScrollArea>();
  SceneObject& content = Widget("Content", &view, {0.5f, 1}, {200, 2000}, {0, 0}, false);
  scroll.content = content.GetComponent<UiRect>();
  auto y = [&] { return content.GetComponent<UiRect>()->AnchoredPosition().y; };
  auto& in = w_.System<Input>();
  auto flick = [&](float from, float step, int frames) {
    in.PointerDown(0, {360, from});
    w_.Frame(0.016f);
    for (int i = 1; i <= frames; ++i) {
      in.PointerMove(0, {360, from + step * static_cast<float>(i)});
      w_.Frame(0.016f);
    }
    in.PointerUp(0, {360, from + step * static_cast<float>(frames)});
    w_.Frame(0.016f);
  };
  flick(560, 20, 5);  // 100 px up in five frames
  const float released = y();
  EXPECT_GT(scroll.Velocity().y, 0.0f);
  for (int i = 0; i < 10; ++i) w_.Frame(0.016f);
  const float glided = y() - released;
  EXPECT_GT(glided, 50.0f) << "the content keeps moving after the release";
  const float speed = scroll.Velocity().y;
  for (int i = 0; i < 10; ++i) w_.Frame(0.016f);
  EXPECT_LT(scroll.Velocity().y, speed) << "and slows down";
  // A press on the area stops the glide where it is.
  in.PointerDown(0, {360, 640});
  w_.Frame(0.016f);
  const float held = y();
  in.PointerUp(0, {360, 640});
  for (int i = 0; i < 10; ++i) w_.Frame(0.016f);
  EXPECT_EQ(y(), held);
  EXPECT_EQ(scroll.Velocity(), vec2(0.0f));
  // A hard flick ends at the end of the list and stops there.
  flick(540, 60, 5);
  for (int i = 0; i < 300; ++i) w_.Frame(0.016f);
  EXPECT_NEAR(y(), 1800.0f, 0.01f);
  EXPECT_EQ(scroll.Velocity(), vec2(0.0f));
}

// Twice the signed area of the triangles of a draw list, in screen pixels.
float Area(const UiDrawList& list) {
  float a = 0;
  // Takes the vertices three at a time as separate triangles. The absolute value makes their
  // winding irrelevant, but overlapping triangles are counted twice, so the sum is the covered
  // area only where nothing overlaps.
  for (std::size_t i = 0; i + 2 < list.vertices.size(); i += 3) {
    const vec2 p = list.vertices[i].position, q = list.vertices[i + 1].position,
               r = list.vertices[i + 2].position;
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

TEST_F(Ui, FilledImagesCoverTheirShareOfTheRectangle) {
  SceneObject& obj = Widget("Bar", nullptr, {0.5f, 0.5f}, {200, 100}, {0, 0});
  auto& image = *obj.GetComponent<Image>();
  auto& ui = w_.System<UiSystem>();
  image.type = Image::Type::kFilled;
  struct Case {
    Image::FillMethod method;
    int origin;
    float amount;
  };
  for (Case c :
       {Case{Image::FillMethod::kHorizontal, 0, 0.5f}, Case{Image::FillMethod::kVertical, 1, 0.3f},
        Case{Image::FillMethod::kRadial360, 2, 0.125f},
        Case{Image::FillMethod::kRadial360, 0, 0.6f}, Case{Image::FillMethod::kRadial360, 3, 1.0f},
        Case{Image::FillMethod::kHorizontal, 0, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " " << c.amount);
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.SetFillAmount(c.amount);
    // A radial sector of a 2:1 rectangle is not proportional to its angle: 1/8 from the top
    // ends at x = 50 / tan 45° on the top edge; 0.6 from the bottom is the left half plus the
    // triangle from the top to 54° (x = 50 / tan 54°).
    float expected = 200 * 100 * c.amount;
    // The exact comparison holds because both sides come from the same literal. An eighth of a
    // turn is 45 degrees, which cuts off a triangle with two sides of 50 and an area of 1250, not
    // the proportional 2500.
    if (c.method == Image::FillMethod::kRadial360 && c.amount == 0.125f) expected = 0.5f * 50 * 50;
    // 0.6 of a turn is 216 degrees: 180 of them fill the left half, 10000, and the remaining 36
    // add about 908.
    if (c.amount == 0.6f) expected = 10000 + 0.5f * 50 * 50 / std::tan(54 * kDeg2Rad);
    EXPECT_NEAR(Area(ui.BuildDrawList()), expected, 1.0f);
  }
  // Horizontal from the left: the filled half is the left half.
  image.fillMethod = Image::FillMethod::kHorizontal;
  image.fillOrigin = 0;
  image.SetFillAmount(0.5f);
  float maxX = 0;
  // The right half would have the same area, so the position is checked too: the bar spans 260 to
  // 460 and the fill must end at 360.
  for (const UiVertex& v : ui.BuildDrawList().vertices) maxX = std::max(maxX, v.position.x);
  EXPECT_NEAR(maxX, 360, 0.01f);
  // An amount above 1 is clamped when it is set.
  image.SetFillAmount(7);
  EXPECT_EQ(image.FillAmount(), 1.0f);
}

TEST_F(Ui, ABorderedBarFillsAsASlicedPillFromItsFirstPercent) {
  SceneObject& obj = Widget("Bar", nullptr, {0.5f, 0.5f}, {500, 60}, {0, 0});
  auto& image = *obj.GetComponent<Image>();
  auto sprite = Sprite::FromTexture(std::make_shared<Texture>(Texture::Solid(64, 40, 0xffffffffu)));
  sprite->border = vec4(20, 20, 20, 20);
  image.sprite = sprite;
  image.type = Image::Type::kFilled;
  auto& ui = w_.System<UiSystem>();
  struct Case {
    int origin;
    float amount;
    float minX, maxX;  // of the filled part on screen (the bar spans 110 … 610)
  };
  for (Case c : {Case{0, 0.01f, 110, 110 + 40 + 4.6f}, Case{0, 0.5f, 110, 110 + 40 + 230},
                 Case{0, 1.0f, 110, 610}, Case{1, 0.25f, 610 - 40 - 115, 610}}) {
    SCOPED_TRACE(testing::Message() << c.origin << " " << c.amount);
    image.fillOrigin = c.origin;
    image.SetFillAmount(c.amount);
    const UiDrawList& list = ui.BuildDrawList();
    ASSERT_EQ(list.vertices.size(), 9u * 6) << "drawn as nine slices";
    float lo = 1e9f, hi = -1e9f;
    for (const UiVertex& v : list.vertices) {
      lo = std::min(lo, v.position.x);
      hi = std::max(hi, v.position.x);
    }
    EXPECT_NEAR(lo, c.minX, 0.01f);
    EXPECT_NEAR(hi, c.maxX, 0.01f);
    // The caps keep the sprite's round ends: the first quad is a 20 x 20 corner.
    ExpectNear(list.vertices[2].position - list.vertices[0].position, vec2(20, 20));
  }
  image.SetFillAmount(0);
  EXPECT_TRUE(ui.BuildDrawList().vertices.empty());
}

TEST_F(Ui, SlicedImagesKeepTheirCornersAtTheBordersSize) {
  SceneObject& obj = Widget("Panel", nullptr, {0.5f, 0.5f}, {300, 100}, {0, 0});
  auto& image = *obj.GetComponent<Image>();
  auto sprite = Sprite::FromTexture(std::make_shared<Texture>(Texture::Solid(40, 40, 0xffffffffu)));
  sprite->border = vec4(10, 10, 10, 10);
  image.sprite = sprite;
  image.type = Image::Type::kSliced;
  const UiDrawList& list = w_.System<UiSystem>().BuildDrawList();
  ASSERT_EQ(list.vertices.size(), 9u * 6);
  // The bottom-left corner quad: 10 x 10 pixels on screen, a quarter of the texture's width.
  const UiVertex& a = list.vertices[0];
  const UiVertex& c = list.vertices[2];
  ExpectNear(c.position - a.position, vec2(10, 10));
  EXPECT_NEAR(c.uv.x - a.uv.x, 0.25f, 1e-6f);
  EXPECT_NEAR(Area(list), 300 * 100, 1.0f);
  obj.GetComponent<UiRect>()->sizeDelta = vec2(10, 10);  // smaller than the borders
  EXPECT_NEAR(Area(w_.System<UiSystem>().BuildDrawList()), 100, 0.01f);
}

TEST_F(Ui, AButtonFollowsTheFadeGroupsAboveItAsTheTreeChanges) {
  SceneObject& panel = Widget("Panel", nullptr, {0.5f, 0.5f}, {400, 400}, {0, 0});
  SceneObject& obj = Widget("Button", &panel, {0.5f, 0.5f}, {100, 100}, {0, 0});
  auto& button = obj.AddComponent<Button>();
  SceneObject& elsewhere = Widget("Elsewhere", nullptr, {0.5f, 0.5f}, {10, 10}, {0, 0});
  FadeGroup* group = nullptr;
  struct Step {
    const char* what;
    std::function<void()> change;
    bool interactable;
  };
  const Step steps[] = {
      {"no group", [] {}, true},
      {"a closed group added above",
       [&] { (group = &panel.AddComponent<FadeGroup>())->interactable = false; }, false},
      {"the group disabled", [&] { group->SetEnabled(false); }, true},
      {"the group enabled", [&] { group->SetEnabled(true); }, false},
      {"an open group that ignores its parents on the button",
       [&] { obj.AddComponent<FadeGroup>().ignoreParentGroups = true; }, true},
      {"that group marked for destruction", [&] { w_.Destroy(*obj.GetComponent<FadeGroup>()); },
       false},
      {"the button moved out of the panel",
       [&] { obj.GetTransform().SetParent(&elsewhere.GetTransform()); }, true},
      {"moved back", [&] { obj.GetTransform().SetParent(&panel.GetTransform()); }, false},
      {"the closed group destroyed", [&] { w_.Destroy(*group); }, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    w_.Frame(0.016f);
    EXPECT_EQ(button.IsInteractable(), s.interactable);
    EXPECT_EQ(obj.GetComponent<Image>()->Tint(),
              s.interactable ? button.normalColor : button.disabledColor);
  }
}

TEST_F(Ui, FadeGroupAlphaMultipliesTheSubtree) {
  SceneObject& panel = Widget("Panel", nullptr, {0.5f, 0.5f}, {100, 100}, {0, 0});
  Widget("Child", &panel, {0.5f, 0.5f}, {50, 50}, {0, 0}).GetComponent<Image>()->color =
      vec4(1, 1, 1, 0.5f);
  panel.AddComponent<FadeGroup>().alpha = 0.5f;
  const UiDrawList& list = w_.System<UiSystem>().BuildDrawList();
  ASSERT_EQ(list.vertices.size(), 12u);
  EXPECT_EQ(list.vertices[0].color >> 24, 128u);
  EXPECT_EQ(list.vertices[6].color >> 24, 64u);
}

TEST_F(Ui, FadeAndFillTweensDriveTheirComponentsAndStopWithThem) {
  SceneObject& panel = Widget("Panel", nullptr, {0.5f, 0.5f}, {100, 100}, {0, 0});
  auto& group = panel.AddComponent<FadeGroup>();
  auto& bar = *panel.GetComponent<Image>();
  bar.type = Image::Type::kFilled;
  FadeTo(group, 0.0f, 1.0f).SetEase(Ease::kLinear);
  FillTo(bar, 0.0f, 1.0f).SetFrom(1.0f).SetEase(Ease::kLinear);
  for (int i = 0; i < 5; ++i) w_.Frame(0.1f);
  EXPECT_NEAR(group.alpha, 0.5f, 1e-4f);
  EXPECT_NEAR(bar.FillAmount(), 0.5f, 1e-4f);
  w_.Destroy(panel);
  w_.Frame(0.1f);  // the components are gone; their tweens drop without touching them
  w_.Frame(0.1f);
}

// The glyphs of a panel not shown yet are made ahead, with every digit of a text that shows a
// number: showing it later, with another number, makes none.
TEST_F(Ui, GlyphsMadeAheadLeaveNoneForTheFirstFrameThatShowsThem) {
  SceneObject& panel = Widget("Panel", nullptr, {0.5f, 0.5f}, {400, 200}, {0, 0}, false);
  SceneObject& label = Widget("Gold", &panel, {0.5f, 0.5f}, {400, 100}, {0, 0}, false);
  auto& text = label.AddComponent<Text>();
  text.fontSize = 36;
  text.SetText("<color=#FFD700>金币</color> 120");
  panel.SetActive(false);
  auto& ui = w_.System<UiSystem>();
  ui.BuildDrawList();
  const std::int64_t before = ui.GlyphsMade();
  ui.PrepareGlyphs();
  ASSERT_GT(ui.GlyphsMade(), before + 10) << "no CJK font found";
  const std::int64_t ahead = ui.GlyphsMade();
  panel.SetActive(true);
  text.SetText("金币 98 765");
  ASSERT_FALSE(ui.BuildDrawList().vertices.empty());
  EXPECT_EQ(ui.GlyphsMade(), ahead);
}

TEST_F(Ui, TextsWrapBreakLinesAndColourSpans) {
  SceneObject& obj = Widget("Text", nullptr, {0.5f, 0.5f}, {200, 400}, {0, 0}, false);
  auto& text = obj.AddComponent<Text>();
  text.fontSize = 40;
  const Rect box = obj.GetComponent<UiRect>()->GetRect();

  text.SetText("金币不足");
  const TextLayout& one = text.Layout(box, 1.0f);
  ASSERT_EQ(one.glyphs.size(), 4u) << "no CJK font found";
  EXPECT_EQ(one.lines, 1);
  EXPECT_GT(one.size.x, 120);
  EXPECT_LE(one.size.x, 200);
  EXPECT_NEAR(one.glyphs[0].rect.Center().y, 0, 20);  // centred vertically

  text.SetText("持续90秒,所有收益翻倍");  // wider than 200 px: wraps
  const TextLayout& wrapped = text.Layout(box, 1.0f);
  EXPECT_GE(wrapped.lines, 2);
  for (const auto& g : wrapped.glyphs) EXPECT_LE(g.rect.max.x, 100.5f);
  text.wrap = false;
  EXPECT_EQ(text.Layout(box, 1.0f).lines, 1);

  text.SetText("50钻石\r\n<color=#D2691E>超级转生</color>");
  const TextLayout& rich = text.Layout(box, 1.0f);
  EXPECT_EQ(rich.lines, 2);
  ASSERT_EQ(rich.glyphs.size(), 8u);
  EXPECT_EQ(rich.glyphs[0].color, vec4(1));
  EXPECT_NEAR(rich.glyphs[4].color.x, 0xD2 / 255.0f, 1e-6f);
  EXPECT_NEAR(rich.glyphs[4].color.z, 0x1E / 255.0f, 1e-6f);
  EXPECT_GT(rich.glyphs[0].rect.min.y, rich.glyphs[4].rect.max.y - 1);

  // A Chinese label's colon is where a line breaks, not inside the label before it.
  text.fontSize = 22;
  text.alignment = TextAnchor::kUpperLeft;
  text.wrap = true;
  text.SetText("每秒收益:3.03E+19az金币");
  const TextLayout& label = text.Layout(box, 1.0f);
  EXPECT_EQ(label.lines, 2);
  ASSERT_EQ(label.glyphs.size(), 17u);
  EXPECT_LT(label.glyphs[5].rect.min.x, label.glyphs[1].rect.min.x);  // "3" begins line two
  EXPECT_LT(label.glyphs[5].rect.max.y, label.glyphs[4].rect.min.y + 1);
  text.fontSize = 40;
  text.alignment = TextAnchor::kMiddleCenter;

  text.SetText("<color=#XYZ>a");  // not a colour: shown as written
  EXPECT_EQ(text.Layout(box, 1.0f).glyphs.size(), 13u);
  text.SetText("\xE9\x87");  // cut-off UTF-8 does not read past the end
  text.Layout(box, 1.0f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A plain TEST, as the fixture would build its World before the variable is set. Here the World is
// created after setenv and gone before unsetenv, so the bad path holds for its whole life. The
// capture outlives the World and can be searched afterwards.
TEST(UiFont, AMissingFontFileIsReportedAndTextsStayEmpty) {
  setenv("IDLECHOP_FONT", "/nonexistent/font.ttf", 1);
  log::Capture capture;
  {
    World w;
    SceneObject& o = w.CreateObject("Text");
    auto& text = o.AddComponent<Text>();
    text.SetText("金币不足");
    EXPECT_TRUE(text.Layout({vec2(-100), vec2(100)}, 1.0f).glyphs.empty());
  }
  unsetenv("IDLECHOP_FONT");
  EXPECT_TRUE(capture.Contains("/nonexistent/font.ttf"));
}

// ---- Child layouts, fitting, toggles, press feedback, outlines ------------------------------

TEST_F(Ui, ChildLayoutsPlaceTheirActiveChildrenInColumnsRowsAndGrids) {
  struct Case {
    const char* what;
    ChildLayout::Kind kind;
    TextAnchor align;
    std::vector<vec2> expectedCentres;  // of the three children, local to the group
    bool gridSizesChildren = true;
  };
  // A 300 x 300 group, padding 10 (all sides), spacing 5; children 100 x 50, 60 x 40, 80 x 60.
  const Case cases[] = {
      {"column from the top left",
       ChildLayout::Kind::kVertical,
       TextAnchor::kUpperLeft,
       {{-90, 115}, {-110, 65}, {-100, 10}}},
      {"column centred",
       ChildLayout::Kind::kVertical,
       TextAnchor::kMiddleCenter,
       {{0, 55}, {0, 5}, {0, -50}}},
      {"row from the right",
       ChildLayout::Kind::kHorizontal,
       TextAnchor::kUpperRight,
       {{-60, 115}, {25, 120}, {100, 110}}},
      {"grid of 2 columns",
       ChildLayout::Kind::kGrid,
       TextAnchor::kUpperLeft,
       {{-90, 115}, {15, 115}, {-90, 60}}},
      {"grid of 2 columns, the children keeping their sizes in the middle of their cells",
       ChildLayout::Kind::kGrid,
       TextAnchor::kUpperLeft,
       {{-90, 115}, {15, 115}, {-90, 60}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    SceneObject& root = w.CreateObject("UIRoot");
    root.AddComponent<UiRect>();
    root.AddComponent<Canvas>();
    SceneObject& group = w.CreateObject("Group", &root.GetTransform());
    group.AddComponent<UiRect>().sizeDelta = vec2(300);
    auto& g = group.AddComponent<ChildLayout>();
    g.kind = c.kind;
    g.childAlignment = c.align;
    g.padding = vec4(10);
    g.spacing = vec2(5);
    g.cellSize = {100, 50};
    g.constraintCount = 2;
    g.controlChildSize = c.gridSizesChildren;
    std::vector<SceneObject*> kids;
    for (vec2 size : {vec2(100, 50), vec2(60, 40), vec2(80, 60)}) {
      SceneObject& k = w.CreateObject("Child", &group.GetTransform());
      k.AddComponent<UiRect>().sizeDelta = size;
      kids.push_back(&k);
    }
    SceneObject& hidden = w.CreateObject("Hidden", &group.GetTransform());
    hidden.AddComponent<UiRect>();
    hidden.SetActive(false);  // takes no place
    w.System<UiSystem>().Layout();
    for (std::size_t i = 0; i < kids.size(); ++i)
      ExpectNear(vec2(kids[i]->GetTransform().LocalPosition()), c.expectedCentres[i]);
    const vec2 second = kids[1]->GetComponent<UiRect>()->Size();
    ExpectNear(second, c.kind == ChildLayout::Kind::kGrid && c.gridSizesChildren ? vec2(100, 50)
                                                                                 : vec2(60, 40));
  }
}

TEST_F(Ui, OrientedRectsTakeTheirLandscapePlaceWhenTheWindowTurnsAndBack) {
  // A column of two buttons at the right in portrait; a row at the bottom left, half the size,
  // with a bigger label, in landscape.
  SceneObject& column = Widget("Column", nullptr, {1, 1}, {150, 300}, {-10, -20}, false);
  auto& group = column.AddComponent<ChildLayout>();
  group.kind = ChildLayout::Kind::kVertical;
  group.spacing = vec2(10);
  auto& label = column.AddComponent<Text>();
  label.fontSize = 24;
  auto& pose = column.AddComponent<OrientedRect>();
  pose.portrait = {.anchorMin = {1, 1},
                   .anchorMax = {1, 1},
                   .pivot = {1, 1},
                   .sizeDelta = {150, 300},
                   .position = {-10, -20},
                   .layout = OrientedRect::Arrangement{.kind = ChildLayout::Kind::kVertical,
                                                       .spacing = vec2(10)},
                   .fontSize = 24};
  pose.landscape = {.anchorMin = {0, 0},
                    .anchorMax = {0, 0},
                    .pivot = {0, 0},
                    .sizeDelta = {300, 150},
                    .position = {16, 16},
                    .scale = 0.5f,
                    .layout = OrientedRect::Arrangement{.kind = ChildLayout::Kind::kHorizontal,
                                                        .spacing = vec2(10)},
                    .fontSize = 30};
  SceneObject& a = Widget("A", &column, {0, 1}, {100, 100}, {0, 0});
  SceneObject& b = Widget("B", &column, {0, 1}, {100, 100}, {0, 0});
  struct Case {
    int w, h;
    vec2 columnMax;  // the column's top-right corner on the screen
    bool side;       // B beside A (a row) rather than under it
    int fontSize;
  };
  for (Case c : {Case{720, 1280, {710, 1260}, false, 24}, Case{1280, 720, {166, 91}, true, 30},
                 Case{720, 1280, {710, 1260}, false, 24}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    w_.SetScreen({c.w, c.h});
    EXPECT_EQ(w_.System<UiSystem>().IsLandscape(), c.w > c.h);
    ExpectNear(ScreenRect(column).max, c.columnMax);
    const Rect ra = ScreenRect(a), rb = ScreenRect(b);
    EXPECT_EQ(rb.min.x >= ra.max.x, c.side);
    EXPECT_EQ(rb.max.y <= ra.min.y, !c.side);
    EXPECT_EQ(label.fontSize, c.fontSize);
  }
}

TEST_F(Ui, FittersSizeANodeToItsLayoutOrItsText) {
  SceneObject& list = Widget("List", nullptr, {0.5f, 0.5f}, {200, 10}, {0, 0}, false);
  auto& g = list.AddComponent<ChildLayout>();
  g.padding = {8, 8, 6, 6};
  g.spacing = {0, 4};
  list.AddComponent<FitToContent>().fitHeight = true;
  for (int i = 0; i < 3; ++i) Widget("Row", &list, {0.5f, 0.5f}, {180, 30}, {0, 0}, false);
  SceneObject& label = Widget("Label", nullptr, {0, 0}, {10, 10}, {0, 0}, false);
  auto& text = label.AddComponent<Text>();
  text.SetText("金币不足");
  text.fontSize = 30;
  auto& fit = label.AddComponent<FitToContent>();
  fit.fitWidth = fit.fitHeight = true;
  w_.System<UiSystem>().Layout();
  EXPECT_FLOAT_EQ(list.GetComponent<UiRect>()->Size().y, 6 + 3 * 30 + 2 * 4 + 6);
  EXPECT_FLOAT_EQ(list.GetComponent<UiRect>()->Size().x, 200);  // width not fitted
  const vec2 size = label.GetComponent<UiRect>()->Size();
  EXPECT_NEAR(size.x, 4 * 30, 12);  // four CJK glyphs of 30 px
  EXPECT_GT(size.y, 30);
}

TEST_F(Ui, TogglesFlipShowTheirGraphicAndTellTheListeners) {
  SceneObject& o = Widget("Toggle", nullptr, {0.5f, 0.5f}, {120, 120}, {0, 0});
  SceneObject& check = Widget("Check", &o, {0.5f, 0.5f}, {60, 60}, {0, 0});
  check.GetComponent<Image>()->raycastTarget = false;
  auto& toggle = o.AddComponent<Toggle>();
  toggle.graphic = check;
  std::vector<bool> heard;
  toggle.onValueChanged.push_back([&](bool on) { heard.push_back(on); });
  int clicks = 0;
  toggle.onClick.AddListener([&] { ++clicks; });
  Tap({360, 640}, {360, 640});
  // A new toggle is on, so the first tap turns it off and hides the graphic, and the second brings
  // both back.
  EXPECT_FALSE(toggle.IsOn());
  EXPECT_FALSE(check.ActiveSelf());
  Tap({360, 640}, {360, 640});
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_TRUE(check.ActiveSelf());
  toggle.SetIsOn(true);  // no change: nobody is told
  // One entry for each tap; setting the value it already has added none, and it does not count as
  // a click either.
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  EXPECT_EQ(clicks, 2);
}

TEST_F(Ui, ButtonsShrinkWhileHeldAndSpringBackWithAnOvershoot) {
  SceneObject& o = Widget("Button", nullptr, {0.5f, 0.5f}, {200, 100}, {0, 0});
  auto& button = o.AddComponent<Button>();
  auto& in = w_.System<Input>();
  in.PointerDown(0, {360, 640});
  // 20 frames are 0.32 s, enough for the scale to settle at pressScale while the button is held.
  for (int i = 0; i < 20; ++i) w_.Frame(0.016f);
  EXPECT_NEAR(button.VisualScale(), button.pressScale, 0.01f);
  EXPECT_EQ(o.GetTransform().LocalScale(), vec3(1.0f));  // the transform is left to tweens
  // The drawing shrinks about the centre.
  auto& ui = w_.System<UiSystem>();
  const UiDrawList& list = ui.BuildDrawList();
  float minX = 1e9f;
  for (const UiVertex& v : list.vertices) minX = std::min(minX, v.position.x);
  // The button reaches 100 to either side of x = 360, so its left edge is drawn at 360 - 100 *
  // pressScale.
  EXPECT_NEAR(minX, 360 - 100 * button.pressScale, 0.5f);
  in.PointerUp(0, {360, 640});
  float peak = 0;
  for (int i = 0; i < 40; ++i) {
    w_.Frame(0.016f);
    // The overshoot falls somewhere within these 0.64 s, so the largest value is kept: it must
    // pass 1 but stay below 1.06, and the scale must be back at 1 by the end.
    peak = std::max(peak, button.VisualScale());
  }
  EXPECT_GT(peak, 1.0f);
  EXPECT_LT(peak, 1.06f);
  EXPECT_FLOAT_EQ(button.VisualScale(), 1.0f);
}

TEST_F(Ui, OutlinesAndShadowsDrawCopiesBehindTheGlyphs) {
  SceneObject& o = Widget("Gold", nullptr, {0.5f, 0.5f}, {400, 80}, {0, 0}, false);
  auto& text = o.AddComponent<Text>();
  text.SetText("1.23K");
  auto& ui = w_.System<UiSystem>();
  const std::size_t plain = ui.BuildDrawList().vertices.size();
  ASSERT_GT(plain, 0u);
  text.outlineWidth = 3;
  // Nine copies of each glyph: the fill and eight for the outline.
  EXPECT_EQ(ui.BuildDrawList().vertices.size(), plain * 9);
  text.shadowColor = {0, 0, 0, 0.5f};
  const UiDrawList& list = ui.BuildDrawList();
  // The shadow adds a single copy, with no outline of its own, which makes ten.
  EXPECT_EQ(list.vertices.size(), plain * 10);
  EXPECT_EQ(list.vertices.front().color, PackColor({0, 0, 0, 0.5f}));  // shadow first, behind
  EXPECT_EQ(list.vertices.back().color, PackColor(vec4(1.0f)));        // the fill last
}

// The draw list keeps each graphic's screen triangles and the list itself from the last build
// while nothing that made them changed. Every kind of change below, made to one world whose
// list was built before and to a twin whose list never was, gives both the same list; and the
// change shows (the list is not the one before it).
TEST(UiDrawListKept, EveryChangeGivesTheListBuiltAfresh) {
  auto texture = std::make_shared<Texture>(Texture::Solid(64, 32, 0xffffffffu));
  texture->name = "kit";
  auto sprite = Sprite::FromTexture(texture);
  sprite->border = vec4(8.0f);
  struct Scene {
    World w;
    SceneObject *panel, *image, *bar, *label, *view, *row, *last;
    explicit Scene(const SpritePtr& sprite) {
      SceneObject& root = w.CreateObject("UIRoot");
      root.AddComponent<UiRect>();
      root.AddComponent<Canvas>();
      auto widget = [&](const char* name, SceneObject& parent, vec2 pos, vec2 size) {
        SceneObject& o = w.CreateObject(name, &parent.GetTransform());
        auto& rt = o.AddComponent<UiRect>();
        rt.sizeDelta = size;
        rt.SetAnchoredPosition(pos);
        return &o;
      };
      panel = widget("Panel", root, {0, 0}, {600, 1000});
      panel->AddComponent<FadeGroup>();
      image = widget("Image", *panel, {0, 300}, {200, 100});
      image->AddComponent<Image>().sprite = sprite;
      image->AddComponent<Button>();
      bar = widget("Bar", *panel, {0, 150}, {300, 40});
      auto& fill = bar->AddComponent<Image>();
      fill.sprite = sprite;
      fill.type = Image::Type::kFilled;
      fill.SetFillAmount(0.5f);
      label = widget("Label", *panel, {0, 0}, {400, 80});
      auto& text = label->AddComponent<Text>();
      text.SetText("金币 1234");
      text.outlineWidth = 2.0f;
      view = widget("View", *panel, {0, -250}, {300, 200});
      view->AddComponent<RectMask>();
      row = widget("Row", *view, {0, 80}, {300, 120});
      row->AddComponent<Image>().color = vec4(0.2f, 0.4f, 0.6f, 1.0f);
      last = widget("Last", root, {0, -450}, {100, 100});
      last->AddComponent<Image>();
      // The text's glyphs and every digit, in the same order in both worlds (each has its
      // own atlas), so that a changed number packs no glyph in one of them only.
      w.System<UiSystem>().PrepareGlyphs();
    }
  };
  struct Change {
    const char* what;
    std::function<void(Scene&)> make;
    std::function<void()> shared = [] {};  // on what both worlds share, once
  };
  const Change changes[] = {
      {"an image's colour", [](Scene& s) { s.image->GetComponent<Image>()->color.y = 0.5f; }},
      {"a button's tint", [](Scene& s) { s.image->GetComponent<Image>()->SetTint(vec4(0.7f)); }},
      {"the fill amount", [](Scene& s) { s.bar->GetComponent<Image>()->SetFillAmount(0.8f); }},
      {"an image's type",
       [](Scene& s) { s.image->GetComponent<Image>()->type = Image::Type::kSliced; }},
      {"a sprite's border, changed in place", [](Scene&) {}, [&] { sprite->border = vec4(20.0f); }},
      {"a sprite's part, changed in place", [](Scene&) {},
       [&] {
         sprite->width = 32;
         sprite->height = 32;
       }},
      {"the texture's size", [](Scene&) {}, [&] { texture->width = 128; }},
      {"a text", [](Scene& s) { s.label->GetComponent<Text>()->SetText("金币 1235"); }},
      {"a text's outline", [](Scene& s) { s.label->GetComponent<Text>()->outlineWidth = 3.0f; }},
      {"a text's shadow", [](Scene& s) { s.label->GetComponent<Text>()->shadowColor.w = 0.5f; }},
      {"a group's alpha", [](Scene& s) { s.panel->GetComponent<FadeGroup>()->alpha = 0.5f; }},
      {"a move",
       [](Scene& s) {
         s.bar->GetComponent<UiRect>()->SetAnchoredPosition({10, 150});
       }},
      {"a size", [](Scene& s) { s.image->GetComponent<UiRect>()->sizeDelta.x = 220; }},
      {"a mask's move",
       [](Scene& s) {
         s.view->GetComponent<UiRect>()->SetAnchoredPosition({20, -250});
       }},
      // The row stays where it was (centred on the mask's centre); only its clip changes.
      {"a mask's size", [](Scene& s) { s.view->GetComponent<UiRect>()->sizeDelta.y = 150; }},
      {"an object hidden", [](Scene& s) { s.bar->SetActive(false); }},
      {"a graphic disabled", [](Scene& s) { s.label->GetComponent<Text>()->SetEnabled(false); }},
      {"the last one gone",
       [](Scene& s) {
         s.w.Destroy(*s.last);
         s.w.Frame(0.016f);
       }},
      {"a graphic added in the middle", [](Scene& s) { s.label->AddComponent<Image>(); }},
      {"an object moved to the end",
       [](Scene& s) { s.image->GetTransform().SetParent(&s.last->GetTransform(), false); }},
      {"texts hidden", [](Scene& s) { s.w.System<UiSystem>().SetTextsHidden(true); }},
  };
  auto same = [](const UiDrawList& a, const UiDrawList& b) {
    if (a.vertices.size() != b.vertices.size() || a.batches.size() != b.batches.size())
      return false;
    for (std::size_t i = 0; i < a.vertices.size(); ++i)
      if (a.vertices[i].position != b.vertices[i].position ||
          a.vertices[i].uv != b.vertices[i].uv || a.vertices[i].color != b.vertices[i].color)
        return false;
    for (std::size_t i = 0; i < a.batches.size(); ++i) {
      const UiBatch &x = a.batches[i], &y = b.batches[i];
      const bool font = x.texture && x.texture->name == "font atlas";  // each world has its own
      if ((font ? !y.texture || y.texture->name != x.texture->name : x.texture != y.texture) ||
          x.first != y.first || x.count != y.count || x.clipped != y.clipped ||
          x.clipMin != y.clipMin || x.clipMax != y.clipMax)
        return false;
    }
    return true;
  };
  log::SetStderr(false);  // a machine without the font draws no glyphs; the rest still counts
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const Sprite kept = *sprite;
    const int keptWidth = texture->width;
    Scene warm(sprite), fresh(sprite);
    const UiDrawList before = warm.w.System<UiSystem>().BuildDrawList();
    EXPECT_TRUE(same(warm.w.System<UiSystem>().BuildDrawList(), before));  // kept as it was
    c.make(warm);
    c.make(fresh);
    c.shared();
    const UiDrawList& after = warm.w.System<UiSystem>().BuildDrawList();
    EXPECT_FALSE(same(after, before));
    EXPECT_TRUE(same(after, fresh.w.System<UiSystem>().BuildDrawList()));
    *sprite = kept;
    texture->width = keptWidth;
  }
  log::SetStderr(true);
}

}  // namespace
}  // namespace engine
