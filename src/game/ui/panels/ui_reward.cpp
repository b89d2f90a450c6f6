/*
 * Runs the treasure box's reward pop-up from opening to grant. OnShow starts a numbered showing,
 * slides the stage in and sets up one offer; a take button wired by WireTake checks CanTake, gets
 * the diamonds or the video, and calls that offer's grant. OnClose slides the stage out and hides
 * the panel when the slide completes. Delayed exits, video successes and the end of a close
 * compare the showing number they captured with showing_, so a late one cannot act on a newer
 * showing. The per-button arrays share one order: trial, gold, wheel, keys.
 */
#include "game/ui/panels/ui_reward.h"

#include <algorithm>
#include <memory>

#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/game.h"
#include "game/core/math_helper.h"
#include "game/core/scene_extensions.h"
#include "game/core/task_component.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/wallet.h"
#include "game/host/video_id.h"
#include "game/play/box.h"
#include "game/play/card_reward.h"
#include "game/play/reward_grant.h"
#include "game/play/scene_helper.h"
#include "game/ui/game_context.h"
#include "game/ui/panels/item_icon.h"
#include "game/ui/panels/ui_reward_tip.h"
#include "game/ui/reward_seam.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"

namespace game {

void UIReward::Bind(Binder& b) {
  // The request is stored in a member and looked up at press time, so replacing showVideo after
  // Bind affects buttons that are already wired.
  showVideo = RewardVideoOf(GetWorld());
  tables = RewardConfig::Of(GetWorld()).tables;
  stageReward = b.Object("StageReward");
  turnTable = b.Object("TurnTableView");
  // The result is not kept: GetTurnTable finds the selector again by name under the wheel view.
  b.Object("StageReward/TurnTableView/Wheel/Selector");
  gold = b.Object("GoldView");
  tryItem = b.Object("TryItemView");
  cardBox = b.Object("CardBoxView");
  cardsView = b.Object("CardsView");
  cardKey = b.Object("CardKey");
  turnTableAdsButton = b.Get<engine::Button>("TurnTableAdsButton");
  turnTalbleExitButton = b.Get<engine::Button>("TurnTalbleExitButton");
  tryItemAdsButton = b.Get<engine::Button>("TryItemAdsButton");
  tryItemExitButton = b.Get<engine::Button>("TryItemExitButton");
  goldAdsButton = b.Get<engine::Button>("GoldAdsButton");
  goldExitButton = b.Get<engine::Button>("GoldExitButton");
  cardAdsButton = b.Get<engine::Button>("CardAdsButton");
  cardExitButton = b.Get<engine::Button>("CardExitButton");
  // These labels and icons are not kept either; VersionChange finds them by the child names Text
  // and Icon, so those names must stay.
  for (const char* take : {"TurnTableView/TurnTableAdsButton", "TryItemView/TryItemAdsButton",
                           "GoldView/GoldAdsButton", "CardBoxView/CardAdsButton"}) {
    b.Get<engine::Text>(std::string("StageReward/") + take + "/Text");
    b.Get<engine::Image>(std::string("StageReward/") + take + "/Icon");
  }
  tryItemIcon = b.Get<engine::Image>("TryItemIcon");
  goldText = b.Get<engine::Text>("RewardGoldText");
  keyText = b.Get<engine::Text>("KeyText");
  // The play pieces on these objects (the card box, its cards, the chest's clip) are the
  // scene's: content adds them after this bind.
  chest = b.Object("Chest");
  // Cleared first so that a second Bind does not append the cards twice.
  cards.clear();
  for (std::size_t i = 0; i < tables.cards.size(); ++i)
    cards.emplace_back(b.Object("Card" + std::to_string(i)));
  cardSprites = b.Sprites("cardSprites", 3);
  cardClip = b.Sound("cardClip");
  adsIconSprites = b.Sprites("adsIconSprites", 2);
  turnClip = b.Sound("turnClip");
  getColdClip = b.Sound("getColdClip");
  keyFormat_ = b.Text("reward.keys");

  // The take buttons' labels of both variants; VersionChange picks one.
  const char* const costKeys[] = {"reward.price5", "reward.price5", "reward.price5",
                                  "reward.price10"};
  const char* const adsKeys[] = {"reward.trialFree", "reward.goldFree", "reward.wheelFree",
                                 "reward.keysFree"};
  // Index i means the same offer in the labels, the button arrays and the prices of DiamondChange:
  // 0 trial, 1 gold, 2 wheel, 3 keys. A new order has to be applied to each of them.
  for (std::size_t i = 0; i < 4; ++i) {
    costLabels_[i] = b.Text(costKeys[i]);
    adsLabels_[i] = b.Text(adsKeys[i]);
  }
  PriceFace payFaces;
  payFaces.Bind(b);
  engine::Button* const takes[] = {tryItemAdsButton.Get(), goldAdsButton.Get(),
                                   turnTableAdsButton.Get(), cardAdsButton.Get()};
  for (std::size_t i = 0; i < 4; ++i) {
    engine::SceneObject* take = takes[i] ? &takes[i]->Owner() : nullptr;
    takeFaces_[i].Bind(take ? take->GetComponent<engine::Image>() : nullptr,
                       SceneExtensions::FindInChild<engine::Text>(take, "Text"), payFaces);
  }
}

void UIReward::OnInit() {
  UIBase::OnInit();
  // Taken once, before the first slide moves the stage. OnShow and the end of OnClose return to
  // this position, so repeated slides do not add up.
  if (stageReward) stageRest_ = stageReward->GetTransform().LocalPosition();
  // The CardBox is wired here and not in Bind because content adds it only after the bind. Without
  // one, the panel still works for the other three offers.
  if (CardBox* box = Cards()) {
    box->cardsView = cardsView;
    const engine::Ref<UIReward> self(this);
    box->onKeyChange = [self] {
      if (UIReward* r = self.Get()) r->KeyChange();
    };
    for (CardReward* card :
         cardsView ? cardsView->ComponentsInTree<CardReward>(true) : std::vector<CardReward*>{})
      card->box = engine::Ref<CardBox>(box);
  }
  // Prices are passed by value and captured by the listeners, so a later change to tables would
  // alter the greying in DiamondChange but not what a press costs.
  WireTake(tryItemAdsButton.Get(), tables.trialPrice, VideoID::RewardTrial, kTrial,
           &UIReward::GetItemReward);
  WireTake(goldAdsButton.Get(), tables.goldPrice, VideoID::RewardGold, kGold, &UIReward::GetGold);
  WireTake(turnTableAdsButton.Get(), tables.wheelPrice, VideoID::RewardWheel, kWheel,
           &UIReward::GetTurnTable);
  WireTake(cardAdsButton.Get(), tables.keysPrice, VideoID::RewardCards, kCards,
           &UIReward::GetCardBox);
  OnClick(tryItemExitButton.Get(), &UIReward::OnClose);
  OnClick(goldExitButton.Get(), &UIReward::OnClose);
  OnClick(turnTalbleExitButton.Get(), &UIReward::OnClose);
  // The card box has its own exit because leaving it also announces the winnings; the other three
  // exits only close.
  OnClick(cardExitButton.Get(), &UIReward::CloseCardBox);
  // The treasure box opens this panel with the kind by its stage.
  Box::SetRewardPanel(GetWorld(), [self = engine::Ref<UIReward>(this)](int kind) {
    if (UIReward* r = self.Get()) r->OnShow(UiArg(static_cast<std::int32_t>(kind)));
  });
  EventComponent& bus = GameContext::Of(GetWorld()).Bus();
  bus.RegisterEvent(EventID::VersionChange, this, &UIReward::VersionChange);
  bus.RegisterEvent(EventID::DiamondChange, this, &UIReward::DiamondChange);
  // Applies the current variant at once, since the event registered above only reports later
  // changes.
  VersionChange(Game::Verssion(GetWorld()));
}

void UIReward::VersionChange(const std::string& version) {
  // Only AdsVersion selects the video labels and icons; the other two known variants show the
  // diamond ones. An unknown version string leaves the buttons as they are.
  const bool ads = version == VersionDefine::AdsVersion;
  if (!ads && version != VersionDefine::CostVersion && version != VersionDefine::AdsAndCosVersion)
    return;
  engine::Button* const takes[] = {tryItemAdsButton.Get(), goldAdsButton.Get(),
                                   turnTableAdsButton.Get(), cardAdsButton.Get()};
  for (std::size_t i = 0; i < 4; ++i) {
    if (!takes[i]) continue;
    engine::SceneObject* take = &takes[i]->Owner();
    if (auto* icon = SceneExtensions::FindInChild<engine::Image>(take, "Icon");
        icon && adsIconSprites.size() == 2)
      icon->sprite = adsIconSprites[ads ? 1 : 0];
    if (auto* label = SceneExtensions::FindInChild<engine::Text>(take, "Text"))
      label->SetText(ads ? adsLabels_[i] : costLabels_[i]);
  }
}

// Looked up at each call and null while the view has no CardBox, so callers check the result.
CardBox* UIReward::Cards() const { return cardBox ? cardBox->GetComponent<CardBox>() : nullptr; }

UIRewardTip* UIReward::Tip() const { return reward::TipOf(GetWorld()); }

// The single gate for takes, asked before a payment and again when a video succeeds. Each kind has
// its own mark of being used up: the wheel isTurn, the card box its isGetKey and a visible take
// button, trial and gold taken_. An offer that is closing can no longer be taken.
bool UIReward::CanTake(int kind) const {
  if (!open_ || closing_ || currentReward != kind) return false;
  switch (kind) {
    case kWheel:
      return !isTurn;
    case kCards: {
      const CardBox* box = Cards();
      return box && !box->isGetKey && cardAdsButton && cardAdsButton->Owner().ActiveSelf();
    }
    default:
      return !taken_;
  }
}

void UIReward::WireTake(engine::Button* button, std::int32_t price, const char* videoId, int kind,
                        void (UIReward::*grant)()) {
  if (!button) return;
  const engine::Ref<UIReward> self(this);
  const std::string id = videoId;
  button->onClick.AddListener([self, price, id, kind, grant] {
    UIReward* r = self.Get();
    // Checked before the wallet is touched, so a second press on a used offer costs no diamonds.
    if (!r || !r->CanTake(kind)) return;
    if (!IsAdsVersion(r->GetWorld())) {
      if (Wallet::Of(r->GetWorld()).TryPay(Currency::Diamond, static_cast<float>(price)))
        (r->*grant)();
      return;
    }
    // The video may end much later. If it was asked for in showing 3 and succeeds in showing 4,
    // the numbers differ and nothing is granted, even when both showings offer the same kind.
    const std::int64_t showing = r->showing_;
    r->showVideo(id, Action([self, showing, kind, grant] {
                   UIReward* p = self.Get();
                   // CanTake is asked again because the offer may have been taken or closed while
                   // the video ran.
                   if (p && p->showing_ == showing && p->CanTake(kind)) (p->*grant)();
                 }));
  });
}

// Starts an endless pulse between full size and 0.8 on three take buttons; the card box's button
// does not pulse.
void UIReward::OnEnable() {
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  for (engine::Button* take :
       {turnTableAdsButton.Get(), goldAdsButton.Get(), tryItemAdsButton.Get()}) {
    if (!take) continue;
    // A pulse stopped halfway leaves its scale behind, so the size is reset before the new one
    // starts.
    take->Owner().GetTransform().SetLocalScale(engine::vec3(1.0f));
    tweens.Scale(take->Owner(), kPulseScale, kPulseSeconds)
        .SetLoops(-1, engine::LoopType::kYoyo)
        .SetId(kPulseId);
  }
}

// The pulses loop without end, so they are stopped here; otherwise each enable would add another
// tween to the same button.
void UIReward::OnDisable() {
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  for (engine::Button* take :
       {turnTableAdsButton.Get(), goldAdsButton.Get(), tryItemAdsButton.Get()})
    if (take) tweens.StopAll(take->Owner());
}

void UIReward::OnShow(const UiArg& arg) {
  // Raising the number first makes callbacks of the previous showing stale, including the end of a
  // close still sliding out, which would otherwise hide the panel again.
  ++showing_;
  open_ = true;
  closing_ = false;
  taken_ = false;
  Owner().SetActive(true);
  // The panel's own image is the dim layer: it fades in where it lies while the stage slides.
  engine::FadeGroup& group = Group();
  // Ends a fade still running from a close, which would fight the fade-in over alpha.
  GetWorld().System<engine::TweenSystem>().StopAll(group);
  group.alpha = 0.0f;
  group.blocksRaycasts = true;
  engine::FadeTo(group, 1.0f, kSlideSeconds);
  if (engine::SceneObject* stage = stageReward.Get()) {
    auto& tweens = GetWorld().System<engine::TweenSystem>();
    tweens.StopAll(*stage);
    // The stage goes back to rest first, so a slide cut short does not shift it. It is then lifted
    // 20 world units and moves down to the resting height in 0.5 s.
    stage->GetTransform().SetLocalPosition(stageRest_);
    const engine::vec3 p = stage->GetTransform().Position();
    stage->GetTransform().SetPosition({p.x, p.y + kSlide, p.z});
    tweens.MoveY(*stage, p.y, kSlideSeconds);
  }
  currentReward = static_cast<std::int32_t>(arg.Number(0));
  // The four views are hidden first, since the previous showing may have left another one active.
  for (const auto& view : {turnTable, gold, tryItem, cardBox}) SetActive(view.Get(), false);
  PauseKnife(GetWorld(), true);
  switch (currentReward) {
    case kTrial:
      ShowTryItemReward();
      break;
    case kGold:
      ShowGold();
      break;
    case kWheel:
      ShowTurnTable();
      break;
    case kCards:
      ShowCardBox();
      break;
    default:
      break;
  }
  // Counted after the switch because ShowTryItemReward can change the kind: a trial with no knife
  // left is counted as gold.
  ++shown_[currentReward];
  // DiamondChange ignores events while the panel is closed, so the buttons are brought up to date
  // with the balance here.
  DiamondChange(GameContext::Of(GetWorld()).Record());
}

void UIReward::DiamondChange(UserData&) {
  if (!open_) return;
  // Same order as takeFaces_, so prices[i] belongs to button i.
  const std::int32_t prices[] = {tables.trialPrice, tables.goldPrice, tables.wheelPrice,
                                 tables.keysPrice};
  const bool video = IsAdsVersion(GetWorld());
  const Wallet& wallet = Wallet::Of(GetWorld());
  for (std::size_t i = 0; i < 4; ++i)
    takeFaces_[i].Show(video || wallet.Reaches(Currency::Diamond, prices[i]));
}

// Hides the exit now and shows it again after 2 s, but only within the same showing. A leftover
// timer from an earlier showing would otherwise reveal the exit of the next one too soon.
void UIReward::HideExitFor(engine::Button* exit) {
  if (!exit) return;
  exit->Owner().SetActive(false);
  const engine::Ref<engine::Button> button(exit);
  const engine::Ref<UIReward> self(this);
  const std::int64_t showing = showing_;
  GameContext::Of(GetWorld()).Tasks().RunDelayTask(kExitDelay, [button, self, showing] {
    UIReward* r = self.Get();
    if (engine::Button* b = button.Get(); b && r && r->showing_ == showing)
      b->Owner().SetActive(true);
  });
}

void UIReward::ShowTryItemReward() {
  // The knives of the store not owned; id 0 (the random choice) is never offered.
  const std::vector<std::int32_t> candidates =
      SceneHelper::TrialKnives(GetWorld(), GameContext::Of(GetWorld()).Record());
  if (candidates.empty()) {
    // Every knife owned: there is nothing to try, so the panel offers the gold instead.
    engine::log::Info("no knife to try: the gold is offered instead");
    // The kind has to change along with the view: the gold button is wired with kGold, and CanTake
    // would refuse it while currentReward still said trial.
    currentReward = kGold;
    ShowGold();
    return;
  }
  SetActive(tryItem.Get(), true);
  HideExitFor(tryItemExitButton.Get());
  // The pick is used as an index, so it relies on Range excluding its upper bound: three
  // candidates give 0, 1 or 2.
  const int pick = GetWorld().GetRandom().Range(0, static_cast<int>(candidates.size()));
  tryResult = candidates[static_cast<std::size_t>(pick)];
  if (engine::Image* icon = tryItemIcon.Get())
    icon->sprite = ItemIcon(GetWorld(), ShopType::Knife, tryResult, true);
}

void UIReward::GetItemReward() {
  // Set before the event goes out, so a take that arrives during its handling is already refused.
  taken_ = true;
  // Sends the knife id picked by ShowTryItemReward; the trial itself is left to the event's
  // receivers.
  GameContext::Of(GetWorld()).Bus().SendEvent(EventID::TryItem, tryResult);
  OnClose();
}

void UIReward::ShowGold() {
  SetActive(gold.Get(), true);
  if (engine::Text* t = goldText.Get())
    t->SetText(MathHelper::ToGoldUnitStr(
        ProhitHelper::HourOfProhit(GameContext::Of(GetWorld()).Record())));
  HideExitFor(goldExitButton.Get());
}

void UIReward::GetGold() {
  taken_ = true;
  if (AudioComponent* audio = GameContext::Of(GetWorld()).Audio(); audio && getColdClip)
    audio->PlaySound(getColdClip);
  const GameContext& game = GameContext::Of(GetWorld());
  // The amount is worked out again from the record at the moment of the take, not read back from
  // the label.
  RewardGrant::Gold(game.Player(), ProhitHelper::HourOfProhit(game.Record()));
  OnClose();
}

void UIReward::ShowTurnTable() {
  isTurn = false;
  SetActive(turnTable.Get(), true);
  SetActive(turnTableAdsButton, true);
  HideExitFor(turnTalbleExitButton.Get());
}

// Spins the selector for show, then draws, closes, grants and announces in one delayed task. The
// sector is not chosen until the spin ends, so the turning says nothing about the result.
void UIReward::GetTurnTable() {
  if (isTurn) return;
  isTurn = true;
  engine::SceneObject* selector = SceneExtensions::FindInChild(turnTable.Get(), "Selector");
  const engine::Ref<engine::SceneObject> pointer(selector);
  const engine::Ref<UIReward> self(this);
  // The scheduler owns both tasks, so it outlives them.
  TaskComponent* const tasks = &GameContext::Of(GetWorld()).Tasks();
  // Each step plays the clip and turns the selector by -60 degrees; at 0.1 s a step, a full turn
  // takes six steps, or 0.6 s.
  const TaskPtr spin = tasks->RunRepeatTask(kSpinStep, [pointer, self] {
    UIReward* r = self.Get();
    if (r && r->turnClip)
      if (AudioComponent* audio = GameContext::Of(r->GetWorld()).Audio())
        audio->PlaySound(r->turnClip);
    if (engine::SceneObject* p = pointer.Get()) {
      engine::vec3 e = p->GetTransform().LocalEulerAngles();
      p->GetTransform().SetLocalEulerAngles({e.x, e.y, e.z + kSpinDegrees});
    }
  });
  tasks->RunDelayTask(kSpinSeconds, [tasks, spin, pointer, self] {
    // The spin is cancelled first, even if the panel is gone; a further step would turn the
    // selector away from the drawn sector's angle.
    tasks->CancelTask(spin);
    UIReward* r = self.Get();
    // Without sectors there is nothing to draw from, so the spin ends with no grant and the panel
    // stays open.
    if (!r || r->tables.wheel.empty()) return;
    const int index = RewardGrant::DrawSector(r->GetWorld().GetRandom(), r->tables.wheel);
    const WheelSector& sector = r->tables.wheel[static_cast<std::size_t>(index)];
    r->OnClose();
    if (engine::SceneObject* p = pointer.Get()) {
      engine::vec3 e = p->GetTransform().LocalEulerAngles();
      p->GetTransform().SetLocalEulerAngles({e.x, e.y, sector.angle});
    }
    // The reward is granted now and only its tip waits 0.5 s, as long as the slide out lasts, so a
    // tip that cannot be shown loses no reward.
    const RewardTipArgs tip =
        RewardGrant::GrantSector(GameContext::Of(r->GetWorld()).Player(), sector);
    tasks->RunDelayTask(kTipDelay, [self, tip] {
      if (UIReward* q = self.Get())
        if (UIRewardTip* t = q->Tip()) t->Show(tip);
    });
  });
}

void UIReward::ShowCardBox() {
  CardBox* box = Cards();
  SetActive(cardKey.Get(), true);
  SetActive(cardBox.Get(), true);
  // Both buttons stay hidden while keys remain; KeyChange brings them up once the box wants extra
  // keys.
  SetActive(cardAdsButton, false);
  SetActive(cardExitButton, false);
  // Reset comes before KeyChange, so the label and buttons follow the new key count and not that
  // of the last visit.
  if (box) box->Reset(tables.cardKeys);
  KeyChange();
}

// Runs after Reset, after extra keys are added and whenever the box reports a change, and redraws
// from the box's own count.
void UIReward::KeyChange() {
  CardBox* box = Cards();
  if (!box) return;
  if (engine::Text* t = keyText.Get())
    t->SetText(FormatText(keyFormat_, {std::to_string(std::max(0, box->KeyNum))}));
  if (box->WantsExtraKeys()) {
    SetActive(cardAdsButton, true);
    SetActive(cardExitButton, true);
    SetActive(cardKey.Get(), false);
  }
}

void UIReward::GetCardBox() {
  CardBox* box = Cards();
  if (!box) return;
  if (AudioComponent* audio = GameContext::Of(GetWorld()).Audio()) audio->OpenUISound();
  // If the box refuses the keys, the view stays as it was, with the offer and the exit still up.
  if (!box->AddKeys(tables.extraKeys)) return;
  SetActive(cardKey.Get(), true);
  SetActive(cardAdsButton, false);
  KeyChange();
}

void UIReward::CloseCardBox() {
  // OnClose has the same guard, but its return would not stop the code below; without this check a
  // second press during the slide would announce the winnings again.
  if (!open_ || closing_) return;
  OnClose();
  CardBox* box = Cards();
  UIRewardTip* tip = Tip();
  if (!box || !tip || box->args.empty()) return;
  // The winnings are copied because a later showing resets the box while the tips may still be
  // running. The copy and the counter are shared with the close handler, which keeps them alive.
  auto entries = std::make_shared<const std::vector<RewardTipArgs>>(box->args);
  auto shownCount = std::make_shared<std::size_t>(0);
  const engine::Ref<UIRewardTip> tipRef(tip);
  tip->Show(entries->front());
  tip->closeEvent.Add(Action([tipRef, entries, shownCount] {
    UIRewardTip* t = tipRef.Get();
    if (!t) return;
    // With three entries, the first is already up: the first close counts 1 and shows the second,
    // the next counts 2 and shows the third, and the last counts 3 and clears the event.
    ++*shownCount;
    if (*shownCount < entries->size())
      t->Show((*entries)[*shownCount]);
    else
      t->closeEvent.Clear();
  }));
}

// Closes in two phases: the knife, sound and input change at once, while open_ stays true until
// the slide completes. closing_ covers the time between and makes a second call do nothing.
void UIReward::OnClose() {
  if (!open_ || closing_) return;
  closing_ = true;
  if (AudioComponent* audio = GameContext::Of(GetWorld()).Audio()) audio->OpenUISound();
  PauseKnife(GetWorld(), false);
  // The dim fades out where it lies while the stage slides away; what is under it takes taps
  // from now on.
  engine::FadeGroup& group = Group();
  GetWorld().System<engine::TweenSystem>().StopAll(group);
  group.blocksRaycasts = false;
  engine::FadeTo(group, 0.0f, kSlideSeconds);
  engine::SceneObject* stage = stageReward.Get();
  const engine::Ref<UIReward> self(this);
  // Undoes the fade and the slide before hiding the panel, so it is left at full alpha, taking
  // input, with the stage at rest.
  auto done = [self, showing = showing_] {
    UIReward* r = self.Get();
    if (!r || r->showing_ != showing) return;  // a new showing began meanwhile
    if (auto* g = r->Owner().GetComponent<engine::FadeGroup>()) {
      g->alpha = 1.0f;
      g->blocksRaycasts = true;
    }
    if (engine::SceneObject* s = r->stageReward.Get())
      s->GetTransform().SetLocalPosition(r->stageRest_);
    r->open_ = false;
    r->closing_ = false;
    r->Owner().SetActive(false);
  };
  // With no stage there is no tween to wait for, so the close completes at once and skips the
  // visible fade.
  if (!stage) {
    done();
    return;
  }
  const float y = stage->GetTransform().Position().y;
  GetWorld()
      .System<engine::TweenSystem>()
      .MoveY(*stage, y - kSlide, kSlideSeconds)
      .OnComplete(done);
}

}  // namespace game
