/*
 * Runs one offer of free levels from opening to claim. OnShow stores the line index and starts an
 * opening, ClickItem takes a video or diamonds by build variant, and both ways end in GetReward,
 * which claims the opening, raises the level, announces it and closes. The state of opening_
 * guards each of these steps. The button's look is kept apart from this: VerssionChange picks its
 * icon and label, and ShowPayFace picks its colour whenever the variant, the diamonds or the
 * visibility change.
 */
#include "game/ui/panels/ui_free_level_up.h"

#include <cmath>

#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/game.h"
#include "game/core/task_component.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/toast.h"
#include "game/economy/wallet.h"
#include "game/host/sdk_manager.h"
#include "game/host/video_id.h"
#include "game/play/reward_types.h"
#include "game/ui/game_context.h"
#include "game/ui/panels/ui_reward_tip.h"
#include "game/ui/reward_seam.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"

namespace game {

void UIFreeLevelUp::Bind(Binder& b) {
  adsButton = b.Get<engine::Button>("AdsButton");
  exitButton = b.Get<engine::Button>("ExitButton");
  btnIcon_ = b.Get<engine::Image>("AdsButton/Icon");
  btnText_ = b.Get<engine::Text>("AdsButton/Text");
  iconImage = b.Get<engine::Image>("IconImage");
  contentText = b.Get<engine::Text>("ContentText");
  iconSprites = b.Sprites("iconSprites", 5);
  btnSprites = b.Sprites("btnSprites", 2);
  price = static_cast<float>(b.Number("price"));
  contentTexts.clear();
  for (int i = 0; i < 5; ++i)
    contentTexts.push_back(b.Text("freeLevelUp.content" + std::to_string(i)));
  // The payments-only label names the diamond price.
  btnTexts = {FormatText(b.Text("freeLevelUp.btnCost"),
                         {std::to_string(static_cast<long long>(std::trunc(price)))}),
              b.Text("freeLevelUp.btnAds")};
  doneFormat_ = b.Text("freeLevelUp.done");
  title_ = b.Text("freeLevelUp.title");
  PriceFace faces;
  faces.Bind(b);
  payFace_.Bind(adsButton ? adsButton->Owner().GetComponent<engine::Image>() : nullptr,
                btnText_.Get(), faces);
}

void UIFreeLevelUp::OnInit() {
  EventComponent& bus = GameContext::Of(GetWorld()).Bus();
  bus.RegisterEvent(EventID::VersionChange, this, &UIFreeLevelUp::VerssionChange);
  bus.RegisterEvent(EventID::DiamondChange, this, &UIFreeLevelUp::DiamondChange);
  OnClick(adsButton.Get(), &UIFreeLevelUp::ClickItem);
  OnClick(exitButton.Get(), &UIFreeLevelUp::OnClose);
  VerssionChange(Game::Verssion(GetWorld()));
}

void UIFreeLevelUp::VerssionChange(const std::string& verssion) {
  // Index 0 is the diamond look and 1 the video look, in the order of btnSprites and btnTexts. An
  // unknown variant stays at -1 and leaves the button as it is.
  int index = -1;
  if (verssion == VersionDefine::CostVersion) index = 0;
  if (verssion == VersionDefine::AdsVersion || verssion == VersionDefine::AdsAndCosVersion)
    index = 1;
  if (index < 0) return;
  if (engine::Image* icon = btnIcon_.Get()) icon->sprite = btnSprites[index];
  if (engine::Text* text = btnText_.Get()) text->SetText(btnTexts[index]);
  ShowPayFace();
}

void UIFreeLevelUp::DiamondChange(UserData&) { ShowPayFace(); }

void UIFreeLevelUp::ShowPayFace() {
  // A hidden panel skips this; OnShow calls it again once the panel is active.
  if (!Owner().ActiveInHierarchy()) return;
  payFace_.Show(Game::Verssion(GetWorld()) != VersionDefine::CostVersion ||
                Wallet::Of(GetWorld()).Reaches(Currency::Diamond, price));
}

void UIFreeLevelUp::OnShow(const UiArg& arg) {
  Owner().SetActive(true);
  currentIndex = static_cast<std::int32_t>(arg.Number(-1));
  // Only 0 to 4 open a claimable offer. The Claimable test below then keeps an index such as -1
  // away from the five icons and texts.
  opening_.Open(currentIndex >= 0 && currentIndex < 5);
  SetActive(exitButton, false);
  GameContext::Of(GetWorld())
      .Tasks()
      .RunDelayTask(kExitDelaySeconds,
                    Action(opening_.Within(this, &UIFreeLevelUp::ShowExitButton)));
  SlideIn();
  ShowPayFace();
  if (!opening_.Claimable()) return;
  if (engine::Image* icon = iconImage.Get()) icon->sprite = iconSprites[currentIndex];
  if (engine::Text* text = contentText.Get()) text->SetText(contentTexts[currentIndex]);
}

void UIFreeLevelUp::ShowExitButton() { SetActive(exitButton, true); }

void UIFreeLevelUp::ClickItem() {
  // Checked before any payment: otherwise a click after the claim would take diamonds for a reward
  // that GetReward then refuses.
  if (!opening_.Claimable()) return;
  const std::string& verssion = Game::Verssion(GetWorld());
  if (verssion == VersionDefine::AdsVersion || verssion == VersionDefine::AdsAndCosVersion) {
    if (SDKManager* sdk = GameContext::Of(GetWorld()).Sdk())
      sdk->ShowVideo(VideoID::FreeLevelUp, opening_.Within(this, &UIFreeLevelUp::GetReward));
    return;
  }
  if (verssion != VersionDefine::CostVersion) return;
  if (!Wallet::Of(GetWorld()).TryPay(Currency::Diamond, price))
    return;  // "钻石不足"; the offer stays
  GetReward();
}

void UIFreeLevelUp::GetReward() {
  // The claim comes before the level change, so a second call for the same opening returns here
  // and adds nothing.
  if (!opening_.Claim()) return;
  PlayerComponent& player = GameContext::Of(GetWorld()).Player();
  UserData& record = player.GetUserData();
  const std::int32_t sceneID = record.currentScene;
  if (currentIndex == 0)
    player.ChangeSliceProhitLv(sceneID, record[sceneID].sliceProhitLv + kFreeLevels);
  else
    player.ChangeAutoProhitLv(sceneID, currentIndex,
                              record[sceneID].AutoProhitLv(currentIndex) + kFreeLevels);
  Announce();
  OnClose();
}

void UIFreeLevelUp::Announce() {
  const std::string done = FormatText(doneFormat_, {std::to_string(kFreeLevels)});
  UIRewardTip* tip = reward::TipOf(GetWorld());
  // Without a reward tip in the world, the toast carries just the level text, with no title or
  // icon.
  if (!tip) {
    Toasts::Of(GetWorld()).Show(done);
    return;
  }
  RewardTipArgs args;
  args.kind = title_;
  args.icon = iconSprites[currentIndex];
  args.value = done;
  tip->Show(args);
}

void UIFreeLevelUp::OnClose() {
  // The slide out runs only when Close accepts, which it decides from whether the panel is active
  // now.
  if (opening_.Close(Owner().ActiveSelf())) DropOut({}, false);
}

}  // namespace game
