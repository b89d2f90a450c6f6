// UI layout and draw-list building, and text layout with cached glyphs.

#include <memory>

#include <benchmark/benchmark.h>

#include "content/art/ui_kit.h"
#include "content/global_scene.h"
#include "engine/draw/draw_list.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/economy/player_component.h"
#include "game/ui/panels/ui_store.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"
#include "support/login.h"

namespace {

using namespace engine;

// A canvas of `count` widgets in panels of ten: one in four is a short text, the rest images
// (some filled), with fade groups and buttons on the panels.
SceneObject& BuildUi(World& w, int count) {
  SceneObject& root = w.CreateObject("UIRoot");
  root.AddComponent<UiRect>();
  root.AddComponent<Canvas>();
  SceneObject* panel = nullptr;
  for (int i = 0; i < count; ++i) {
    if (i % 10 == 0) {
      panel = &w.CreateObject("Panel", &root.GetTransform());
      auto& rt = panel->AddComponent<UiRect>();
      rt.Stretch();
      panel->AddComponent<FadeGroup>().alpha = 0.9f;
      panel->AddComponent<Image>().color = vec4(0, 0, 0, 0.3f);
      continue;
    }
    SceneObject& o = w.CreateObject("Widget", &panel->GetTransform());
    auto& rt = o.AddComponent<UiRect>();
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

// A 20-character Chinese string none of whose glyphs is cached yet: each is rasterised and
// packed into the atlas (which gains a page every few hundred glyphs), as in a frame that
// shows a new text. The code points run on through the CJK block, never twice.
void BM_TextLayoutNewGlyphs(benchmark::State& state) {
  World w;
  SceneObject& o = w.CreateObject("Text");
  auto& text = o.AddComponent<Text>();
  text.fontSize = 32;
  const Rect box{vec2(-300, -100), vec2(300, 100)};
  text.SetText("金币");
  text.Layout(box, 1.0f);  // the font opened
  char32_t next = 0x4e00;
  for (auto _ : state) {
    std::string s;
    for (int i = 0; i < 20; ++i, ++next) {  // UTF-8 of a code point from U+0800 to U+FFFF
      s += static_cast<char>(0xe0 | (next >> 12));
      s += static_cast<char>(0x80 | ((next >> 6) & 0x3f));
      s += static_cast<char>(0x80 | (next & 0x3f));
    }
    text.SetText(std::move(s));
    benchmark::DoNotOptimize(text.Layout(box, 1.0f).glyphs.data());
  }
  state.SetItemsProcessed(state.iterations() * 20);
}
// 8000 glyphs: within the block's 20 992, and a fixed amount of atlas growth to compare.
BENCHMARK(BM_TextLayoutNewGlyphs)->Iterations(400)->Unit(benchmark::kMicrosecond);

// The game's own UI: every panel built, the main screen open after the login, and 30 gain
// floats alive (their tweens are not stepped, so they stay), far enough apart that none joins
// another.
std::unique_ptr<World> PlayingWorld() {
  log::SetStderr(false);
  auto w = std::make_unique<World>(2);
  content::BuildGlobal(*w);
  testing_support::LogIn(*w);
  for (int i = 0; i < 30; ++i)
    game::EventComponent::Instance()->SendEvent(game::EventID::SliceProhit, i % 2,
                                                vec3(100 + 270 * (i % 3), 100 + 70 * (i / 3), 0));
  log::SetStderr(true);
  return w;
}

void BM_UiFrameFull(benchmark::State& state) {
  auto w = PlayingWorld();
  UiSystem& ui = w->System<UiSystem>();
  ui.BuildDrawList();  // glyphs rendered once
  for (auto _ : state) benchmark::DoNotOptimize(ui.BuildDrawList().vertices.data());
  state.counters["vertices"] = static_cast<double>(ui.BuildDrawList().vertices.size());
}
BENCHMARK(BM_UiFrameFull)->Unit(benchmark::kMicrosecond);

void BM_UiRaycastFull(benchmark::State& state) {
  auto w = PlayingWorld();
  UiSystem& ui = w->System<UiSystem>();
  ui.Layout();
  // A miss over the field (every target is tried) and hits on the top bar and a button.
  const vec2 points[] = {{360, 640}, {600, 900}, {100, 1200}, {660, 1010}};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ui.Raycast(points[i++ % 4]));
}
BENCHMARK(BM_UiRaycastFull);

// The layout of the game's whole UI: what every frame with a finger down pays (its first pointer
// question lays out), as while the player holds an upgrade button.
void BM_UiLayoutFull(benchmark::State& state) {
  auto w = PlayingWorld();
  UiSystem& ui = w->System<UiSystem>();
  for (auto _ : state) ui.Layout();
}
BENCHMARK(BM_UiLayoutFull)->Unit(benchmark::kMicrosecond);

// Start-up without a window: the art kit drawn, then "/Global" with the station and "UIRoot"
// with every panel (the scene uses the kit drawn once per run).
void BM_StartUp(benchmark::State& state) {
  log::SetStderr(false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(content::art::DrawUiKit().main.texture.get());
    World w(1);
    content::BuildGlobal(w);
    benchmark::DoNotOptimize(w.LiveObjectCount());
  }
  log::SetStderr(true);
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

// Painting the kit's atlases: the start atlas is what the first frame waits for (arg 0), the
// main one is painted after the first frame (arg 1).
void BM_PaintUiKit(benchmark::State& state) {
  for (auto _ : state) {
    const content::art::UiKitAtlases kit = content::art::DrawUiKit();
    const auto& texture = state.range(0) == 0 ? kit.start.texture : kit.main.texture;
    texture->EnsurePainted();
    benchmark::DoNotOptimize(texture->rgba.data());
  }
}
BENCHMARK(BM_PaintUiKit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Painting the start screen's picture at a window's size (the first frame waits for it with the
// start atlas); 360 x 640 is the size the start atlas once held it at, stretched over the screen.
void BM_PaintSplash(benchmark::State& state) {
  for (auto _ : state) {
    const engine::SpritePtr splash = content::art::SplashAtSize(static_cast<int>(state.range(0)),
                                                                static_cast<int>(state.range(1)));
    splash->texture->EnsurePainted();
    benchmark::DoNotOptimize(splash->texture->rgba.data());
  }
}
BENCHMARK(BM_PaintSplash)
    ->Args({360, 640})
    ->Args({720, 1280})
    ->Args({1080, 1920})
    ->Args({1280, 720})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The store: opening it with all three lists built (71 cells) and every cell's state refreshed
// from the record, then the UI frame that shows it.
void BM_StoreOpen(benchmark::State& state) {
  auto w = PlayingWorld();
  auto* store = game::UIManager::Instance()->Get<game::UIMain>()->Get<game::UIStore>();
  auto& player = *game::PlayerComponent::Instance();
  const game::PlayerDataPtr& scene = player.GetUserData().GetPlayerDataPtr(0);
  UiSystem& ui = w->System<UiSystem>();
  auto& tweens = w->System<TweenSystem>();
  log::SetStderr(false);
  for (auto _ : state) {
    store->OnShow({});
    store->InitScene(scene);
    benchmark::DoNotOptimize(ui.BuildDrawList().vertices.data());
    state.PauseTiming();
    tweens.StopAll(store->Owner());
    if (auto* group = store->Owner().GetComponent<FadeGroup>()) tweens.StopAll(*group);
    store->Owner().SetActive(false);
    state.ResumeTiming();
  }
  log::SetStderr(true);
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMicrosecond);

// One UI frame (layout and drawing) while the open fruit list scrolls up and down.
void BM_StoreScrollFrame(benchmark::State& state) {
  auto w = PlayingWorld();
  auto* store = game::UIManager::Instance()->Get<game::UIMain>()->Get<game::UIStore>();
  store->OnShow({});
  for (int i = 0; i < 40; ++i) w->Frame(1.0f / 60.0f);  // the pop-in ends
  ScrollArea& scroll = *store->fruitScroll.Get();
  UiSystem& ui = w->System<UiSystem>();
  ui.BuildDrawList();
  float step = 37.0f;
  for (auto _ : state) {
    if (scroll.ScrollBy({0, step}).y == 0.0f) step = -step;
    benchmark::DoNotOptimize(ui.BuildDrawList().vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(ui.BuildDrawList().vertices.size());
}
BENCHMARK(BM_StoreScrollFrame)->Unit(benchmark::kMicrosecond);
