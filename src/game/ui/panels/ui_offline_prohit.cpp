/*
 * Offers the gold earned while the player was away, multiplied by how it is claimed. OnShow checks
 * the time away, works out goldNum and sets the texts and buttons. The diamond button leads
 * through GetReward1 to three times goldNum, and the video through GetReward2 to twice as much.
 * Both meet in Credit, which claims the opening, pays the current scene and closes. OnClose alone
 * pays nothing, so the close button gives the offer up.
 */
#include "game/ui/panels/ui_offline_prohit.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"
#include "game/core/game.h"
#include "game/core/math_helper.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/wallet.h"
#include "game/host/sdk_manager.h"
#include "game/host/video_id.h"
#include "game/ui/game_context.h"

namespace game {

void UIOfflineProhit::Bind(Binder& b) {
  diamondButton = b.Get<engine::Button>("DiamondButton");
  adsButtons = b.Get<engine::Button>("AdsButton");
  closeButton = b.Get<engine::Button>("CloseButton");
  goldText = b.Get<engine::Text>("GoldText");
  timeText = b.Get<engine::Text>("TimeText");
  diamondText = b.Get<engine::Text>("DiamondButton/Price");
  detailText = b.Get<engine::Text>("DetailText");
  price = static_cast<float>(b.Number("price"));
  timeFormat_ = b.Text("offline.time");
  detailFormat_ = b.Text("offline.detail");
}

void UIOfflineProhit::OnInit() {
  UIBase::OnInit();
  if (engine::Text* t = diamondText.Get())
    t->SetText(std::to_string(static_cast<long long>(std::trunc(price))));
  VersionChange(Game::Verssion(GetWorld()));
  // Wired once: listeners added at every opening would pay a second opening's claim twice.
  OnClick(diamondButton.Get(), &UIOfflineProhit::GetReward1);
  OnClick(adsButtons.Get(), &UIOfflineProhit::WatchVideo);
  OnClick(closeButton.Get(), &UIOfflineProhit::OnClose);
}

// A variant other than these three leaves the video button as it was.
void UIOfflineProhit::VersionChange(std::string_view version) {
  if (version == VersionDefine::CostVersion) SetActive(adsButtons, false);
  if (version == VersionDefine::AdsAndCosVersion || version == VersionDefine::AdsVersion)
    SetActive(adsButtons, true);
}

std::string UIOfflineProhit::HoursText(std::string_view format, double seconds) const {
  // Negative time counts as 0 and fractions are cut. 3725 s gives 1, 2 and 5: 3725 / 3600 = 1, 62
  // % 60 = 2 and 3725 % 60 = 5. Hours do not wrap at 24.
  const auto total = static_cast<long long>(std::max(0.0, seconds));
  return FormatText(format, {std::to_string(total / 3600), std::to_string(total / 60 % 60),
                             std::to_string(total % 60)});
}

void UIOfflineProhit::OnShow(const UiArg& arg) {
  // NaN is the fallback, so an argument without a number fails the check below and the panel stays
  // closed instead of offering 0 gold.
  const double away = arg.Number(std::nan(""));
  if (!std::isfinite(away) || away < 0) {
    engine::log::Error(
        "offline income not offered: the time away {} is not a finite number of "
        "seconds of at least 0",
        away);
    return;
  }
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  UserData& record = player->GetUserData();
  SlideIn();
  opening_.Open();
  // The time shown, the time counted and the amount all come from this one count of seconds.
  const double counted = std::min(away, static_cast<double>(record.limitHours) * 3600.0);
  const double perSecond = ProhitHelper::GetProhitPreSec(GameContext::Of(GetWorld()).Record());
  // At the top of the economy hours of income exceed the double range: the largest amount.
  goldNum = ProhitHelper::Saturated(counted * perSecond);
  if (engine::Text* t = goldText.Get()) t->SetText(MathHelper::ToGoldUnitStr(goldNum));
  // This text shows the time away, capped only by kMaxShownHours; the detail text shows the
  // seconds that were counted.
  if (engine::Text* t = timeText.Get())
    t->SetText(HoursText(timeFormat_, std::min(away, kMaxShownHours * 3600.0)));
  engine::log::Info("offline offer: {} gold for {} s counted", goldNum, counted);
  if (engine::Text* t = detailText.Get())
    t->SetText(FormatText(detailFormat_,
                          {HoursText(timeFormat_, counted), MathHelper::ToGoldUnitStr(perSecond)}));
  if (Game::Verssion(GetWorld()) == VersionDefine::CostVersion) {
    if (engine::SceneObject* b = diamondButton ? &diamondButton->Owner() : nullptr) {
      // With the video button hidden, the diamond button moves to x = 0 and keeps its height.
      if (auto* rt = b->GetComponent<engine::UiRect>())
        rt->SetAnchoredPosition({0.0f, rt->AnchoredPosition().y});
      b->SetActive(true);
    }
    SetActive(adsButtons, false);
  } else if (Game::Verssion(GetWorld()) == VersionDefine::AdsAndCosVersion ||
             Game::Verssion(GetWorld()) == VersionDefine::AdsVersion) {
    SetActive(diamondButton, true);
    SetActive(adsButtons, true);
  }
}

void UIOfflineProhit::Credit(double times) {
  // Claiming first means that a second call for the same opening adds no gold.
  if (!opening_.Claim()) return;
  PlayerComponent& player = GameContext::Of(GetWorld()).Player();
  UserData& record = player.GetUserData();
  const std::int32_t sceneID = record.currentScene;
  player.ChangeGold(sceneID, record[sceneID].goldNumber + times * goldNum);
  OnClose();
}

void UIOfflineProhit::GetReward1() {
  // Tested before TryPay, so a click on an offer already claimed costs no diamonds.
  if (!opening_.Claimable()) return;
  if (!Wallet::Of(GetWorld()).TryPay(Currency::Diamond, price))
    return;  // "钻石不足"; the offer stays open
  Credit(3.0);
}

void UIOfflineProhit::GetReward2() { Credit(2.0); }

void UIOfflineProhit::WatchVideo() {
  if (!opening_.Claimable()) return;
  // The reward is bound to this opening through Within, and Credit still has to claim it when the
  // video ends.
  if (SDKManager* sdk = GameContext::Of(GetWorld()).Sdk())
    sdk->ShowVideo(VideoID::OfflineDouble, opening_.Within(this, &UIOfflineProhit::GetReward2));
}

void UIOfflineProhit::OnClose() {
  if (opening_.Close(Owner().ActiveSelf())) DropOut({}, false);
}

}  // namespace game
