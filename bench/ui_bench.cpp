// UI layout and draw-list building, and text layout with cached glyphs.

#include <benchmark/benchmark.h>

#include "engine/ui/draw_list.h"
#include "engine/ui/ui.h"

namespace {

using namespace engine;

// A canvas of `count` widgets in panels of ten: one in four is a short text, the rest images
// (some filled), with canvas groups and buttons on the panels.
SceneObject& BuildUi(World& w, int count) {
  SceneObject& root = w.CreateObject("UIRoot");
  root.AddComponent<RectTransform>();
  root.AddComponent<Canvas>();
  SceneObject* panel = nullptr;
  for (int i = 0; i < count; ++i) {
    if (i % 10 == 0) {
      panel = &w.CreateObject("Panel", &root.GetTransform());
      auto& rt = panel->AddComponent<RectTransform>();
      rt.Stretch();
      panel->AddComponent<CanvasGroup>().alpha = 0.9f;
      panel->AddComponent<Image>().color = vec4(0, 0, 0, 0.3f);
      continue;
    }
    SceneObject& o = w.CreateObject("Widget", &panel->GetTransform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.SetAnchors(vec2(0.1f * (i % 10)), vec2(0.1f * (i % 10)));
    rt.sizeDelta = vec2(120, 60);
    rt.SetAnchoredPosition(vec2(10, 20));
    if (i % 4 == 0) {
      auto& t = o.AddComponent<Text>();
      t.SetText("金币" + std::to_string(i));
      t.fontSize = 28;
    } else {
      auto& img = o.AddComponent<Image>();
      if (i % 3 == 0) {
        img.type = Image::Type::kFilled;
        img.SetFillAmount(0.4f);
      }
      if (i % 5 == 0) o.AddComponent<Button>();
    }
  }
  return root;
}

void BM_UiFrame(benchmark::State& state) {
  World w;
  BuildUi(w, static_cast<int>(state.range(0)));
  UiSystem& ui = w.System<UiSystem>();
  ui.BuildDrawList();  // glyphs rendered once
  for (auto _ : state) benchmark::DoNotOptimize(ui.BuildDrawList().vertices.data());
}
BENCHMARK(BM_UiFrame)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_TextLayout(benchmark::State& state) {
  World w;
  SceneObject& o = w.CreateObject("Text");
  auto& text = o.AddComponent<Text>();
  text.SetText("持续九十秒所有道具切割速度翻倍获得金币钻石");  // 20 characters
  text.fontSize = 32;
  const Rect box{vec2(-300, -100), vec2(300, 100)};
  text.Layout(box, 1.0f);
  for (auto _ : state) {
    text.Invalidate();
    benchmark::DoNotOptimize(text.Layout(box, 1.0f).glyphs.data());
  }
}
BENCHMARK(BM_TextLayout);

}  // namespace
