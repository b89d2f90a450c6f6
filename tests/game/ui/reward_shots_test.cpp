// The reward screens drawn for real (a hidden window under a private X server): the wheel in the
// middle of its spin, the card box with two cards open, and a reward tip. The pictures are
// written to IDLECHOP_SHOT_DIR when it is set, so they can be looked at.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/global_scene.h"
#include "content/ui/ui_paths.h"
#include "engine/platform/log.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/render/xvfb.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_driver.h"
#include "game/economy/player_component.h"
#include "game/play/carrot_fly.h"
#include "game/ui/panels/ui_reward.h"
#include "game/ui/panels/ui_reward_tip.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_main_bonus.h"
#include "game/ui/ui_manager.h"
#include "support/login.h"

namespace paths = content::ui::paths;

namespace game {
namespace {

using testing_support::kStep;
// A std::string: GCC 12 warns falsely (-Warray-bounds) on std::string(literal) + literal.
const std::string kReward = paths::StageReward;

struct Shot {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  /// Pixels of `rect` (screen pixels, origin bottom-left) within `tolerance` of `color`.
  int Count(const engine::Rect& rect, engine::vec3 color, float tolerance) const {
    int n = 0;
    // Samples every second pixel both ways, so a count is about a quarter of the matching area: a
    // threshold of 200 needs roughly 800 pixels.
    for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max.y); y += 2)
      for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max.x); x += 2) {
        // Parts of the rectangle outside the picture are skipped, and a 0 by 0 shot counts
        // nothing.
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        // Rows are stored top first while y grows upward: with height 1280, y = 0 reads row 1279.
        // Each pixel takes four bytes.
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
        const engine::vec3 c(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f);
        // The tolerance is a straight-line distance in RGB with channels from 0 to 1; alpha is
        // ignored.
        n += glm::length(c - color) < tolerance;
      }
    return n;
  }
};

class RewardShots : public testing_support::XvfbSuite {
 protected:
  void SetUp() override {
    engine::log::SetStderr(false);
    std::string error;
    window_ = engine::Window::Open(
        {.title = "reward shots", .width = 720, .height = 1280, .hidden = true}, &error);
    // Skipping leaves SetUp here and the test body does not run, but TearDown still does, with the
    // world and driver null.
    if (!window_) GTEST_SKIP() << "NO GL CONTEXT (" << error << "): the reward shots did not run";
    renderer_ = engine::CreateGlRenderer(&error);
    ASSERT_TRUE(renderer_) << error;
    world_ = std::make_unique<engine::World>(5);
    world_->System<engine::RenderSystem>().SetRenderer(renderer_.get());
    world_->SetScreen(window_->DrawableSize());
    content::BuildGlobal(*world_);
    testing_support::LogIn(*world_, kStep);
    ui_ = std::make_unique<engine::UiDriver>(*world_, world_->Find("Global/UIRoot"));
  }
  void TearDown() override {
    // The driver refers to the world, so it goes first. The renderer and window outlive both and
    // fall in reverse member order, renderer before its window.
    ui_.reset();
    world_.reset();
    engine::log::SetStderr(true);
  }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) world_->Frame(kStep);
  }
  Shot Take(const std::string& name) {
    Shot s;
    renderer_->Render(*world_, world_->System<engine::UiSystem>().BuildDrawList());
    EXPECT_TRUE(renderer_->ReadPixels(s.rgba, s.width, s.height));
    if (const char* dir = std::getenv("IDLECHOP_SHOT_DIR"))
      engine::WritePng(std::string(dir) + "/" + name, s.rgba, s.width, s.height);
    return s;
  }
  engine::Rect ScreenRect(const std::string& path) {
    return world_->System<engine::UiSystem>().ScreenRect(*ui_->Find(path));
  }
  UIReward& Reward() { return *UIManager::Instance()->Get<UIMain>()->Get<UIReward>(); }

  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::UiDriver> ui_;
};

TEST_F(RewardShots, TheWheelMidSpinTheCardBoxWithTwoCardsOpenAndATip) {
  PlayerComponent::Instance()->ChangeDiamond(100);
  Reward().OnShow(UiArg(static_cast<std::int32_t>(UIReward::kWheel)));
  Run(0.6f);
  ui_->Tap(kReward + "TurnTableView/TurnTableAdsButton", kStep);
  Run(0.95f);
  const Shot wheel = Take("reward-wheel.png");
  // Every sector's colour shows on the wheel.
  const engine::Rect wheelRect = ScreenRect(kReward + "TurnTableView/Wheel");
  for (const char* hex : {"FF8A3D", "4CC9F0", "7BD35A", "9B7BFF"}) {
    const engine::vec4 c = engine::ParseHexColor(hex).value_or(engine::vec4(0));
    EXPECT_GT(wheel.Count(wheelRect, engine::vec3(c), 0.2f), 200) << hex;
  }
  Run(2.0f);
  ASSERT_TRUE(UIManager::Instance()->Get<UIMain>()->Get<UIRewardTip>()->Owner().ActiveSelf());
  const Shot tip = Take("reward-tip.png");
  // The announcement's value, in the tip's orange, in the middle of the screen.
  EXPECT_GT(tip.Count(ScreenRect("UIMain/UIRewardTip/Card/ValueText"),
                      engine::vec3(1.0f, 0.604f, 0.122f), 0.15f),
            50);
  ui_->Tap(paths::RewardTip, kStep);

  Reward().OnShow(UiArg(static_cast<std::int32_t>(UIReward::kCards)));
  Run(2.2f);
  const std::string cards = kReward + "CardBoxView/CardsView/";
  ui_->Tap(cards + "Card0", kStep);
  ui_->Tap(cards + "Card4", kStep);
  Run(2.2f);
  const Shot box = Take("reward-cards.png");
  // Two faces (cream) among the backs (orange).
  const engine::Rect card0 = ScreenRect(cards + "Card0");
  const engine::Rect card1 = ScreenRect(cards + "Card1");
  const engine::vec3 cream(1.0f, 0.957f, 0.863f), orange(0.93f, 0.45f, 0.16f);
  EXPECT_GT(box.Count(card0, cream, 0.12f), box.Count(card0, orange, 0.2f));
  EXPECT_GT(box.Count(card1, orange, 0.25f), box.Count(card1, cream, 0.12f));
}

TEST_F(RewardShots, TheMainScreenWithABoostOfferARunningBoostTheTrialBadgeAndTheCarrot) {
  UIMain& main = *UIManager::Instance()->Get<UIMain>();
  UIMainBonus& bonus = *main.Get<UIMainBonus>();
  bonus.UseSkill(2);
  bonus.GetSKill(0);
  bonus.TryItem(3);
  if (CarrotFly* carrot = bonus.Carrot()) {
    carrot->rewardType = RewardType::Diamond;
    carrot->Owner().SetActive(true);
  }
  Run(2.2f);
  const Shot shot = Take("reward-main.png");
  // The badges read their seconds: white text over the dark plate.
  EXPECT_GT(shot.Count(ScreenRect(paths::SkillItemTime), engine::vec3(1.0f), 0.1f), 20);
  EXPECT_GT(shot.Count(ScreenRect(paths::TryItemTime), engine::vec3(1.0f), 0.1f), 20);
}

}  // namespace
}  // namespace game
