// The treasure box as its world sees it: a tap through its own finger's UI question, and the
// reward panel and catalogue of its own world when several worlds exist.

#include "game/play/box.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "game/play/scene_helper.h"
#include "play_fixture.h"

namespace game::test {
namespace {

class BoxField : public PlayField {
 protected:
  /// Brings a card box onto the board and returns it, enabled and waiting for a tap.
  Box& BoxOnBoard() {
    PlayerComponent::Instance()->ChangeBoxNumber(0, 300);
    Scene().curBoxStage = 3;
    Station().ToNextFruit();
    Run(3.6f);
    EXPECT_TRUE(Station().curFruit->CompareTag(Box::kTag));
    return *Station().curFruit->GetComponent<Box>();
  }
  engine::vec2 BoxScreenPoint(Box& box) {
    return ScreenOf(box.GetTransform().TransformPoint({0.0f, 0.1f, 0.0f}));
  }
  /// A UI image of 200 × 200 reference pixels in the bottom-left corner of the screen.
  engine::vec2 UiInTheCorner() {
    engine::SceneObject& image =
        world.CreateObject("Blocker", &world.Find("/Global/UIRoot")->GetTransform());
    auto& rt = image.AddComponent<engine::UiRect>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.pivot = {0, 0};
    rt.sizeDelta = {200, 200};
    rt.SetAnchoredPosition({0, 0});
    image.AddComponent<engine::Image>();
    const engine::vec2 inside(40, 40);
    // Ray casts read the frame's layout; a tree changed outside a frame is laid out first.
    world.System<engine::UiSystem>().Layout();
    EXPECT_TRUE(world.System<engine::UiSystem>().Raycast(inside));
    return inside;
  }
};

TEST_F(BoxField, EachFingerIsAskedWhetherItIsOverTheUi) {
  Box& box = BoxOnBoard();
  const engine::vec2 overUi = UiInTheCorner();
  auto& rt = *world.Find("/Global/UIRoot/Blocker")->GetComponent<engine::UiRect>();
  auto& in = world.System<engine::Input>();
  const engine::vec2 onBox = BoxScreenPoint(box);

  // A finger that is over the UI does not open the box (here the UI covers the whole screen).
  rt.SetAnchors({0, 0}, {1, 1});
  rt.sizeDelta = {0, 0};
  in.PointerDown(0, onBox);
  in.PointerUp(0, onBox);
  Frame();
  Frame();
  EXPECT_FALSE(box.task);

  // Back in the corner: finger 0 taps the box while finger 1, the latest pointer, lands on the UI.
  rt.SetAnchors({0, 0}, {0, 0});
  rt.sizeDelta = {200, 200};
  in.PointerDown(0, onBox);
  in.PointerDown(1, overUi);
  Frame();
  EXPECT_TRUE(box.task) << "the box finger is not over the UI";
}

TEST_F(BoxField, ASecondWorldKeepsItsOwnRewardPanelAndCatalogue) {
  std::vector<int> shownHere, shownThere;
  Box::SetRewardPanel([&](int kind) { shownHere.push_back(kind); });
  const Catalogue* here = &SceneHelper::GetCatalogue();
  {
    // A host activity made again: a second whole game while this one still lives.
    engine::World second(3);
    content::BuildGlobal(second);
    second.Frame(kStep);
    Box::SetRewardPanel([&](int kind) { shownThere.push_back(kind); });
    EXPECT_NE(&SceneHelper::GetCatalogue(), here);
    engine::World::CurrentScope scope(world);
    EXPECT_EQ(&SceneHelper::GetCatalogue(), here);
    EXPECT_NE(GameScene::Instance(), nullptr);
    EXPECT_EQ(&GameScene::Instance()->GetWorld(), &world);
  }
  // The second game is gone; this one plays on with its own panel and catalogue.
  EXPECT_EQ(&SceneHelper::GetCatalogue(), here);
  Box& box = BoxOnBoard();
  box.Tap();
  RunUntil([&] { return !shownHere.empty(); }, 3);
  EXPECT_EQ(shownHere, std::vector<int>{4});
  EXPECT_TRUE(shownThere.empty());
}

}  // namespace
}  // namespace game::test
