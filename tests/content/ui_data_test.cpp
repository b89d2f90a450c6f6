// Panels from data: every layout file loads and every panel binds; broken layouts are refused
// with the file and the path; and the example dialog, written the one way every panel is.

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/data_reader.h"
#include "content/error_screen.h"
#include "content/global_scene.h"
#include "content/sounds.h"
#include "content/ui/panel_types.h"
#include "content/ui/ui_paths.h"
#include "content/ui/ui_scene.h"
#include "engine/draw/draw_list.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_driver.h"
#include "game/economy/player_component.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"
#include "support/login.h"

namespace paths = content::ui::paths;

namespace content::ui {
namespace {

class QuietLog : public ::testing::Test {
 protected:
  QuietLog() { engine::log::SetStderr(false); }
  ~QuietLog() override { engine::log::SetStderr(true); }
};

using UiData = QuietLog;

TEST_F(UiData, EveryLayoutFileLoadsEveryPanelBindsAndEveryTemplateBuilds) {
  engine::World world;
  engine::SceneObject& root = world.CreateObject("UIRoot");
  root.AddComponent<engine::UiRect>();
  root.AddComponent<engine::Canvas>();
  UiBuildReport report = BuildUi(world, root, MakeSounds(), DataDir());
  // The error screen is the one layout outside the game's tree: it is built in a world alone.
  engine::World errorWorld;
  content::BuildErrorScreen(errorWorld, "a line");
  report.files.insert("error.json");
  report.panels.push_back("UIError");
  // No layout file is left out of the tree (a file nobody includes is drift too).
  for (const auto& entry : std::filesystem::directory_iterator(DataDir() / "ui")) {
    SCOPED_TRACE(entry.path().filename().string());
    if (entry.path().extension() == ".json") {
      EXPECT_TRUE(report.files.contains(entry.path().filename().string()));
    }
  }
  // Every panel class of the build has its layout, and each was bound.
  std::set<std::string> built(report.panels.begin(), report.panels.end());
  EXPECT_EQ(built.size(), report.panels.size()) << "a panel class is laid out twice";
  for (std::string_view name : PanelTypes()) {
    SCOPED_TRACE(std::string(name));
    EXPECT_TRUE(built.contains(std::string(name)));
  }
  // Every template instantiates.
  for (const auto& [name, t] : game::UiLibrary::Of(world).Templates()) {
    SCOPED_TRACE(name);
    engine::SceneObject& copy = world.Instantiate(*t, false, &root.GetTransform());
    EXPECT_EQ(copy.Name(), name);
    EXPECT_NE(copy.GetComponent<engine::UiRect>(), nullptr);
  }
  // Every path the simulated player and the tests reach by name is in the layout.
  const engine::UiDriver driver(world, &root);
  for (std::string path : paths::All) {
    SCOPED_TRACE(path);
    if (path.back() == '/') path.pop_back();
    EXPECT_NE(driver.Find(path), nullptr);
  }
}

// The first frame (the start screen over the field, as a run shows it) draws the kit's art from
// the start atlas only, and draws every sprite of it: the start atlas holds nothing the first
// frame does not need, so that it alone is painted and uploaded before the first frame.
TEST_F(UiData, TheFirstFrameDrawsAllOfTheStartAtlasAndNothingOfTheMainOne) {
  engine::World world;
  BuildGlobal(world);
  world.Frame(1.0f / 60.0f);
  const engine::UiDrawList& list = world.System<engine::UiSystem>().BuildDrawList();
  const art::UiKitAtlases& kit = UiKit();
  // The sprites each atlas shows: the regions the centres of its triangles lie in.
  std::set<std::string> start, main;
  for (const engine::UiBatch& b : list.batches)
    for (const auto& [atlas, drawn] :
         {std::pair{&kit.start, &start}, std::pair{&kit.main, &main}}) {
      if (b.texture != atlas->texture) continue;
      const engine::vec2 size(atlas->texture->width, atlas->texture->height);
      for (std::uint32_t v = b.first; v + 3 <= b.first + b.count; v += 3) {
        const engine::vec2 texel =
            (list.vertices[v].uv + list.vertices[v + 1].uv + list.vertices[v + 2].uv) / 3.0f * size;
        for (const engine::SpritePtr& s : atlas->sprites)
          if (texel.x >= s->x && texel.x <= s->x + s->width && texel.y >= s->y &&
              texel.y <= s->y + s->height)
            drawn->insert(s->name);
      }
    }
  EXPECT_TRUE(main.empty()) << "the first frame draws from the main atlas: "
                            << testing::PrintToString(main);
  std::set<std::string> held;
  for (const engine::SpritePtr& s : kit.start.sprites) held.insert(s->name);
  EXPECT_EQ(start, held) << "the start atlas holds what the first frame does not draw";
}

// The splash is shown pixel for pixel: its painting has the size it takes on the screen, from
// the first frame on, and is made anew when the window changes size or turns.
TEST_F(UiData, TheSplashIsPaintedAtTheSizeItShowsAndFollowsTheWindow) {
  engine::World world;
  world.SetScreen({720, 1280});
  BuildGlobal(world);
  engine::UiDriver driver(world, world.Find("Global/UIRoot"));
  const auto* image = driver.Find("UIStart/Splash/StartImage")->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  for (const engine::World::ScreenSize size :
       {engine::World::ScreenSize{720, 1280}, engine::World::ScreenSize{1080, 1920},
        engine::World::ScreenSize{1280, 720}, engine::World::ScreenSize{720, 1280}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    world.SetScreen(size);
    auto& ui = world.System<engine::UiSystem>();
    world.Frame(1.0f / 60.0f);  // drawn as laid out for the new size
    ui.BuildDrawList();
    world.Frame(1.0f / 60.0f);  // and painted for it
    ui.BuildDrawList();
    ASSERT_TRUE(image->sprite && image->sprite->texture);
    EXPECT_EQ(image->sprite->texture->width, size.width);
    EXPECT_EQ(image->sprite->texture->height, size.height);
    const engine::Rect shown = ui.ScreenRect(image->Owner());
    EXPECT_NEAR(shown.Size().x, size.width, 0.5f);
    EXPECT_NEAR(shown.Size().y, size.height, 0.5f);
  }
}

// Broken layouts, each refused with the file and the path in it.
TEST_F(UiData, BrokenLayoutsAreRefusedWithTheFileAndThePath) {
  engine::World world;
  BuildGlobal(world);
  engine::SceneObject& parent = *world.Find("Global/UIRoot");
  struct Case {
    const char* what;
    const char* json;
    const char* message;  // expected in the error, after "bad.json: "
  };
  const Case cases[] = {
      {"unknown key", R"({"name": "UITip", "panel": "UITip", "colour": "#FFFFFF"})",
       "bad.json: colour: unknown member"},
      {"misspelt key deep in the tree",
       R"({"name": "UITip", "panel": "UITip", "children": [{"name": "Text", "text": {"sise": 30}}]})",
       "bad.json: children[0].text.sise: unknown member"},
      {"sprite that does not exist",
       R"({"name": "UITip", "panel": "UITip", "image": {"sprite": "no_such_sprite"}})",
       "bad.json: image.sprite: no sprite \"no_such_sprite\""},
      {"text that does not exist",
       R"({"name": "UITip", "panel": "UITip", "children": [{"name": "Text", "text": {"key": "no.such"}}]})",
       "bad.json: children[0].text.key: no text \"no.such\""},
      {"missing name", R"({"name": "UITip", "panel": "UITip", "children": [{"text": {}}]})",
       "bad.json: children[0].name: missing"},
      {"template that does not exist", R"({"name": "UITip", "panel": "UITip", "use": "Nope"})",
       "bad.json: use: no template \"Nope\""},
      {"panel class that does not exist", R"({"name": "UIFoo", "panel": "UIFoo"})",
       "bad.json: panel: no panel class \"UIFoo\""},
      {"children the panel binds are missing, all reported together",
       R"({"name": "UIMain", "panel": "UIMain"})", "missing GoldText, DiamondText, "},
      {"a field the panel does not have",
       R"({"name": "UITip", "panel": "UITip", "fields": {"goldLessClip": {"sound": "coin"},
           "colour": {"color": "#FFFFFF"}}, "children": [{"name": "Text", "text": {}}]})",
       "fields.colour is set but the panel has no such field"},
      {"a wrong number of sprites",
       R"({"name": "UIMain", "panel": "UIMain", "fields": {"goldMultiSprites": {"sprites": ["digit_0"]}}})",
       "fields.goldMultiSprites (10 sprites, found 1)"},
      {"a landscape arrangement without one of its own",
       R"({"name": "UITip", "panel": "UITip", "landscape": {"layout": {"spacing": 4}}})",
       "bad.json: landscape.layout: a landscape layout needs the node's own \"layout\""},
      {"a landscape text size under 20 px",
       R"({"name": "UITip", "panel": "UITip", "text": {}, "landscape": {"text": {"size": 12}}})",
       "bad.json: landscape.text.size"},
      {"not JSON", R"({"name": )", "bad.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      BuildPanel(world, parent, c.json, "bad.json", DataDir());
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    }
  }
}

// ---- The example dialog: the one way a panel is written ----------------------------------------
//
// Its tree comes from data (here inline; a game panel's lives in data/ui/NAME.json and is
// included from main.json), its code binds children by name, wires its buttons in OnInit and
// uses the shared transitions; its test taps through the UI driver.

class UIExampleDialog : public game::UIBase {
 public:
  int actions = 0;
  void Bind(game::Binder& b) override {
    closeButton = b.Get<engine::Button>("CloseButton");
    actionButton = b.Get<engine::Button>("ActionButton");
    title = b.Get<engine::Text>("Title");
  }
  void OnInit() override {
    UIBase::OnInit();
    OnClick(closeButton.Get(), &UIExampleDialog::OnClose);
    OnClick(actionButton.Get(), &UIExampleDialog::Act);
  }
  void OnShow(const game::UiArg&) override { PopIn(); }
  void OnClose() override { DropOut(); }
  void Act() { ++actions; }

  engine::Ref<engine::Button> closeButton, actionButton;
  engine::Ref<engine::Text> title;
};

constexpr const char* kExampleLayout = R"({
  "name": "UIExampleDialog",
  "panel": "UIExampleDialog",
  "rect": {"stretch": true},
  "children": [
    {"use": "Dim"},
    {"use": "DialogCard", "rect": {"size": [620, 600]}, "children": [
      {"use": "TitleBar", "edit": {"Title": {"text": {"key": "dialog.ok"}}}},
      {"use": "CloseButton"},
      {"use": "BigButton", "edit": {"Label": {"text": {"key": "dialog.ok"}}}}
    ]}
  ]
})";

class ExampleDialog : public QuietLog {
 protected:
  void SetUp() override {
    BuildGlobal(world);
    testing_support::LogIn(world);
    ui = engine::UiDriver(world, world.Find("Global/UIRoot"));
    main = game::UIManager::Instance()->Get<game::UIMain>();
    game::UIBase& panel = BuildPanel(world, main->Owner(), kExampleLayout, "example.json",
                                     DataDir(), [](std::string_view, engine::SceneObject& o) {
                                       return &o.AddComponent<UIExampleDialog>();
                                     });
    dialog = dynamic_cast<UIExampleDialog*>(&panel);
    main->Add(*dialog);  // as UIMain registers the panels of its children at start-up
    dialog->OnInit();
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) world.Frame(1.0f / 60.0f);
  }

  engine::World world;
  game::UIMain* main = nullptr;
  UIExampleDialog* dialog = nullptr;
  engine::UiDriver ui{world, nullptr};
};

TEST_F(ExampleDialog, OpensClosesActsAndTakesTheTapsBehindIt) {
  EXPECT_EQ(main->Get<UIExampleDialog>(), dialog);

  EXPECT_EQ(dialog->title->GetText(), "确定");
  EXPECT_NE(ui.Check("UIMain/UIExampleDialog/Card/CloseButton").find("hidden"), std::string::npos);
  dialog->OnShow({});
  Run(0.6f);  // the pop-in
  ui.Tap("UIMain/UIExampleDialog/Card/ActionButton");
  EXPECT_EQ(dialog->actions, 1);
  // The dim layer takes the taps: the main screen's buttons and the field are behind it.
  const std::string covered = ui.Check(paths::ShopButton);
  EXPECT_NE(covered.find("covered by Global/UIRoot/UIMain/UIExampleDialog/"), std::string::npos)
      << covered;
  const int slices = game::PlayerComponent::Instance()->GetUserData().sliceNum;
  for (int i = 0; i < 5; ++i) ui.TapScreen({360, 640});
  EXPECT_EQ(game::PlayerComponent::Instance()->GetUserData().sliceNum, slices);
  ui.Tap("UIMain/UIExampleDialog/Card/CloseButton");
  EXPECT_TRUE(dialog->Owner().ActiveSelf());  // dropping out
  Run(0.6f);
  EXPECT_FALSE(dialog->Owner().ActiveSelf());
  EXPECT_EQ(ui.Check(paths::ShopButton), "");
}

}  // namespace
}  // namespace content::ui
