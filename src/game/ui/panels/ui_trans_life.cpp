/*
 * Leads a press through the price check, the loading screen and the level change. TransLife and
 * SuperTrans both test the gold price, SuperTrans also collects diamonds or a watched video, and
 * both then meet in StartTrans. Finish raises the level when loading completes, or at once if
 * there is no loading screen. transforming_ is set in StartTrans and cleared in Finish, and
 * presses in between are ignored. Balance events repaint the button faces only while the panel is
 * visible.
 */
#include "game/ui/panels/ui_trans_life.h"

#include "engine/scene/world.h"
#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/game.h"
#include "game/core/math_helper.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/wallet.h"
#include "game/ui/game_context.h"
#include "game/ui/ui_start.h"

namespace game {

void UITransLife::Bind(Binder& b) {
  showVideo = RewardVideoOf(GetWorld());
  normalTrans = b.Get<engine::Button>("NormalTrans");
  superTrans = b.Get<engine::Button>("SuperTrans");
  closeButton = b.Get<engine::Button>("CloseButton");
  goldText = b.Get<engine::Text>("PriceText");  // not "GoldText": the main screen binds that name
  currentMulti = b.Get<engine::Text>("CurrentMulti");
  nextMulti = b.Get<engine::Text>("NextMulti");
  superIcon_ = b.Get<engine::Image>("SuperTrans/Icon");
  superText_ = b.Get<engine::Text>("SuperTrans/Text");
  buttonSprites = b.Sprites("buttonSprites", 2);
  superTextSales_ = b.Text("transLife.superSales");
  superTextAds_ = b.Text("transLife.superAds");
  multiFormat_ = b.Text("transLife.multiple");
  PriceFace faces;
  faces.Bind(b);
  normalFace_.Bind(normalTrans ? normalTrans->Owner().GetComponent<engine::Image>() : nullptr,
                   b.Get<engine::Text>("NormalTrans/Label"), faces);
  superFace_.Bind(superTrans ? superTrans->Owner().GetComponent<engine::Image>() : nullptr,
                  superText_.Get(), faces);
}

void UITransLife::OnInit() {
  UIBase::OnInit();
  OnClick(normalTrans.Get(), &UITransLife::TransLife);
  OnClick(superTrans.Get(), &UITransLife::SuperTrans);
  OnClick(closeButton.Get(), &UITransLife::OnClose);
  EventComponent& bus = GameContext::Of(GetWorld()).Bus();
  bus.RegisterEvent(EventID::InitScene, this, &UITransLife::InitScene);
  bus.RegisterEvent(EventID::GoldMultipleChange, this, &UITransLife::GoldMultipleChange);
  bus.RegisterEvent(EventID::GoldChange, this, &UITransLife::GoldChange);
  bus.RegisterEvent(EventID::DiamondChange, this, &UITransLife::DiamondChange);
  const bool adsOnly = IsAdsVersion(GetWorld());
  // Both sprites must be present because index 1 is read in the ads-only variant; otherwise the
  // icon keeps its own picture.
  if (engine::Image* icon = superIcon_.Get(); icon && buttonSprites.size() == 2)
    icon->sprite = buttonSprites[adsOnly ? 1 : 0];
  if (engine::Text* t = superText_.Get()) t->SetText(adsOnly ? superTextAds_ : superTextSales_);
}

void UITransLife::OnShow(const UiArg&) {
  PopIn();
  UserData& record = GameContext::Of(GetWorld()).Record();
  // Refills the panel for the scene that is current now. It follows PopIn because ShowPayFaces
  // does nothing on an inactive panel.
  InitScene(record.GetPlayerDataPtr(record.currentScene));
}

void UITransLife::OnClose() { DropOut(); }

void UITransLife::InitScene(const PlayerDataPtr& playerData) {
  if (engine::Text* t = goldText.Get())
    t->SetText(MathHelper::ToGoldUnitStr(ProhitHelper::GetTransLifeGold(playerData->transLifeLv)));
  GoldMultipleChange(playerData);
  ShowPayFaces();
}

void UITransLife::GoldChange(const PlayerDataPtr&) { ShowPayFaces(); }
void UITransLife::DiamondChange(UserData&) { ShowPayFaces(); }

void UITransLife::ShowPayFaces() {
  // No stale flag is needed as in the store: OnShow repaints the faces through InitScene each
  // time.
  if (!Owner().ActiveInHierarchy()) return;
  const Wallet& wallet = Wallet::Of(GetWorld());
  const PlayerData& scene = GameContext::Of(GetWorld()).Record().Current();
  const bool gold =
      wallet.Reaches(Currency::Gold, ProhitHelper::GetTransLifeGold(scene.transLifeLv));
  normalFace_.Show(gold);
  // The super button needs the gold as well. With enough gold but 40 diamonds the normal button is
  // lit and the super one grey; in the ads variant both are lit.
  superFace_.Show(gold &&
                  (IsAdsVersion(GetWorld()) || wallet.Reaches(Currency::Diamond, kSuperDiamonds)));
}

// The present multiple is read from the scene's data, while the next one is computed for one level
// higher: at level 3 it is the multiple of level 4.
void UITransLife::GoldMultipleChange(const PlayerDataPtr& playerData) {
  auto show = [this](engine::Text* t, float multiple) {
    if (t) t->SetText(FormatText(multiFormat_, {MathHelper::ToOneDecimalStr(multiple)}));
  };
  show(currentMulti.Get(), static_cast<float>(playerData->goldMultiple));
  show(nextMulti.Get(),
       static_cast<float>(ProhitHelper::GetGoldMultiple(playerData->transLifeLv + 1)));
}

bool UITransLife::CanAfford() {
  const PlayerData& scene = GameContext::Of(GetWorld()).Record().Current();
  return Wallet::Of(GetWorld())
      .Afford(Currency::Gold, ProhitHelper::GetTransLifeGold(scene.transLifeLv));
}

void UITransLife::TransLife() {
  if (transforming_) return;
  if (AudioComponent* audio = GameContext::Of(GetWorld()).Audio()) audio->OpenUISound();
  // Gold is only tested here and not taken; what remains of it is settled by the level change in
  // Finish.
  if (CanAfford()) StartTrans(false);
}

void UITransLife::SuperTrans() {
  if (transforming_) return;
  if (AudioComponent* audio = GameContext::Of(GetWorld()).Audio()) audio->OpenUISound();
  if (!CanAfford()) return;
  if (!IsAdsVersion(GetWorld())) {
    // The gold test above comes first, so no diamonds are taken from a player who is short of
    // gold.
    if (Wallet::Of(GetWorld()).TryPay(Currency::Diamond, kSuperDiamonds)) StartTrans(true);
    return;
  }
  // A failed or cancelled video does nothing; a host that allows no ads runs this at once.
  engine::Ref<UITransLife> self(this);
  if (!showVideo) return;
  // transforming_ is not set while the video runs, so a normal reincarnation may start meanwhile.
  // The callback tests it again so that the two do not both run.
  showVideo(kVideoId, Action([self] {
              if (UITransLife* p = self.Get(); p && !p->transforming_) p->StartTrans(true);
            }));
}

void UITransLife::StartTrans(bool isSuper) {
  if (transforming_) return;
  transforming_ = true;
  // The scene is fixed at the press and handed to Finish, so a change of currentScene during
  // loading does not move the reincarnation to another scene.
  const std::int32_t sceneID = GameContext::Of(GetWorld()).Record().currentScene;
  OnClose();
  UIStart* start = UIStart::Of(GetWorld());
  if (!start) {
    Finish(sceneID, isSuper);
    return;
  }
  start->OnShow({});
  engine::Ref<UITransLife> self(this);
  start->Loading(UIStart::kSceneLoadSeconds).OnComplete([self, sceneID, isSuper] {
    if (UITransLife* p = self.Get()) p->Finish(sceneID, isSuper);
  });
}

void UITransLife::Finish(std::int32_t sceneID, bool isSuper) {
  if (UIStart* start = UIStart::Of(GetWorld())) start->OnClose();
  // Cleared before the level change, so code that runs during that change already sees
  // Transforming() as false.
  transforming_ = false;
  // The scene pressed in reincarnates (its price is paid): the normal reincarnation starts from
  // no gold, the super one keeps half.
  PlayerComponent& player = GameContext::Of(GetWorld()).Player();
  // The level is read at this point and from the scene pressed in, not from the current one: level
  // 3 becomes 4.
  player.ChangeTransLifeLv(sceneID, player.GetUserData()[sceneID].transLifeLv + 1, isSuper);
}

}  // namespace game
