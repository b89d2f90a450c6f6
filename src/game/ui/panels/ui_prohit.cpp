/*
 * Fills the five upgrade cards from a scene record and turns presses and holds into level
 * purchases. Control enters two ways: a card's trigger calls HoldStep, which calls ProhitLevelUp
 * to pay and raise the level, and bus events call the refreshes, which only draw. A purchase does
 * not redraw its card directly; it changes the record through the player component, and the cards
 * follow when the level and gold events arrive. Label, plate and payment share Price, so they
 * agree for the same record. Bind has to run before OnInit, which hangs the triggers on the card
 * objects Bind found.
 */
#include "game/ui/panels/ui_prohit.h"

#include <string_view>

#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/math_helper.h"
#include "game/core/task_component.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/wallet.h"
#include "game/play/repeat_press_event_trigger.h"
#include "game/ui/game_context.h"
#include "game/ui/panels/ui_free_level_up.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_tip.h"

namespace game {

namespace {
// A name's position is its line index, which also selects the level, price and income, so
// reordering the names would make a card show and sell another line.
constexpr std::string_view kCardNames[UIProhit::kLines] = {
    "SliceProhit", "AutoProhit1", "AutoProhit2", "AutoProhit3", "AutoProhit4"};
}  // namespace

void UIProhit::Bind(Binder& b) {
  for (int i = 0; i < kLines; ++i) {
    const std::string name(kCardNames[i]);
    engine::SceneObject* card = b.Object(name);
    cards[i] = card;
    Card& c = cards_[i];
    c.face = b.Get<engine::Image>(name);
    b.Get<engine::Button>(name);  // press feedback; purchases come from the trigger
    c.plate = b.Get<engine::Image>(name + "/GoldImage");
    c.goldText = b.Get<engine::Text>(name + "/GoldImage/GoldText");
    c.slider = b.Get<engine::Image>(name + "/SliderBg/Slider");
    c.lvText = b.Get<engine::Text>(name + "/LvText");
    c.valueText = b.Get<engine::Text>(name + "/ValueText");
  }
  cardSprites = b.Sprites("cardSprites", 2);
  buttonSprites = b.Sprites("buttonSprites", 2);
  lvClip = b.Sound("lvClip");
  sliceFreeRate = static_cast<float>(b.Number("sliceFreeRate"));
  autoFreeRate = static_cast<float>(b.Number("autoFreeRate"));
  lvFormat_ = b.Text("prohit.lv");
  sliceValueFormat_ = b.Text("prohit.sliceValue");
  autoValueFormat_ = b.Text("prohit.autoValue");
}

void UIProhit::OnInit() {
  UIBase::OnInit();
  // A card buys on the press and at every repeat of its trigger. Its button's click is not
  // wired as well: a tap would buy twice.
  engine::Ref<UIProhit> self(this);
  // The handler holds a Ref and looks it up at each call, so a trigger that outlives the panel
  // does nothing.
  for (int i = 0; i < kLines; ++i) {
    engine::SceneObject* card = cards[i].Get();
    if (!card) continue;
    auto& trigger = card->AddComponent<RepeatPressEventTrigger>();
    trigger.m_OnLongpress.emplace_back([self, i] {
      if (UIProhit* p = self.Get()) p->HoldStep(i);
    });
    cards_[i].hold = &trigger;
  }
  EventComponent* bus = &GameContext::Of(GetWorld()).Bus();
  bus->RegisterEvent(EventID::SliceProhitLvChange, this, &UIProhit::SliceProhitLvChange);
  bus->RegisterEvent(EventID::AutoProhitLvChange, this, &UIProhit::AutoProhitLvChange);
  bus->RegisterEvent(EventID::InitScene, this, &UIProhit::InitScene);
  bus->RegisterEvent(EventID::GoldChange, this, &UIProhit::SetProhitGold);
}

// Reads the level from the record at each call and caches nothing, so a price taken before a level
// change must not be reused after it.
double UIProhit::Price(const PlayerData& scene, int i) {
  if (i == 0) return ProhitHelper::GetSliceLvGold(scene.sliceProhitLv);
  return ProhitHelper::GetAutoLvGold(i, scene.AutoProhitLv(i));
}

// Uses find because operator[] would add an entry for a scene that is merely asked about, and
// cannot be used in a const method.
UIProhit::Tally UIProhit::TallyOf(std::int32_t sceneID) const {
  auto it = tallies_.find(sceneID);
  return it == tallies_.end() ? Tally{} : it->second;
}

// ---- Refreshes ----------------------------------------------------------------------------------

void UIProhit::InitScene(const PlayerDataPtr& playerData) {
  FillCard(0, *playerData);
  AutoProhitLvChange(playerData);
  SetProhitGold(playerData);
}

void UIProhit::SliceProhitLvChange(const PlayerDataPtr& playerData) { FillCard(0, *playerData); }

void UIProhit::AutoProhitLvChange(const PlayerDataPtr& playerData) {
  // Card n + 1 appears once line n is owned; hidden cards are still filled.
  for (int n = 2; n <= 4; ++n) SetActive(cards[n].Get(), playerData->AutoProhitLv(n - 1) > 0);
  for (int n = 1; n <= 4; ++n) FillCard(n, *playerData);
}

void UIProhit::SetProhitGold(const PlayerDataPtr& playerData) {
  for (int i = 0; i < kLines; ++i) SetPlate(i, *playerData);
}

void UIProhit::FillCard(int i, const PlayerData& scene) {
  Card& c = cards_[i];
  const std::int32_t lv = i == 0 ? scene.sliceProhitLv : scene.AutoProhitLv(i);
  const double price = Price(scene, i);
  // Level 0 or below takes sprite 1 (not owned), any higher level sprite 0.
  if (engine::Image* face = c.face.Get()) face->sprite = cardSprites[lv <= 0 ? 1 : 0];
  // The slice card's plate follows its new price at once; an automatic card's waits for the
  // next gold change.
  if (i == 0) SetPlate(0, scene);
  // The bar shows progress within ten levels: level 37 fills 0.7, and level 40 starts again from
  // 0.
  if (engine::Image* slider = c.slider.Get())
    slider->SetFillAmount(static_cast<float>(lv % 10) / 10.0f);
  if (engine::Text* t = c.lvText.Get()) t->SetText(FormatText(lvFormat_, {std::to_string(lv)}));
  const double income = i == 0 ? scene.sliceProhit : scene.AutoProhit(i);
  if (engine::Text* t = c.valueText.Get())
    t->SetText(FormatText(i == 0 ? sliceValueFormat_ : autoValueFormat_,
                          {MathHelper::ToGoldUnitStr(income)}));
  if (engine::Text* t = c.goldText.Get()) t->SetText(MathHelper::ToGoldUnitStr(price));
}

// Gold exactly equal to the price counts as affordable. Only the sprite changes here; the payment
// itself is decided by the wallet in ProhitLevelUp.
void UIProhit::SetPlate(int i, const PlayerData& scene) {
  if (engine::Image* plate = cards_[i].plate.Get())
    plate->sprite = buttonSprites[scene.goldNumber >= Price(scene, i) ? 0 : 1];
}

// ---- Purchases ----------------------------------------------------------------------------------

void UIProhit::HoldStep(int i) {
  Card& c = cards_[i];
  // The trigger invokes the press before it marks itself held; later invocations are repeats.
  const RepeatPressEventTrigger* hold = c.hold.Get();
  // A card without a trigger counts as pressed each time, so a stop left from an earlier shortage
  // cannot block it.
  const bool press = !hold || !hold->isPointDown;
  if (press)
    c.holdStopped = false;
  else if (c.holdStopped)
    return;
  // One failed purchase silences the rest of this hold, even if gold arrives meanwhile; the next
  // press clears the flag and tries again.
  if (!ProhitLevelUp(i)) c.holdStopped = true;
}

// The order matters: the price is taken from the current level and paid first, and the level rises
// only after TryPay succeeds. The sound plays before the payment, so a refused purchase is heard
// too.
bool UIProhit::ProhitLevelUp(int i) {
  if (i < 0 || i >= kLines) return false;
  if (AudioComponent* audio = GameContext::Of(GetWorld()).Audio()) audio->PlaySound(lvClip);
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  UserData& record = player->GetUserData();
  // Read once, so that the price, the tally and the new level belong to the same scene.
  const std::int32_t sceneID = record.currentScene;
  if (!Wallet::Of(GetWorld()).TryPay(Currency::Gold, Price(record[sceneID], i))) {
    CloseShortageSoon();
    return false;
  }
  // The offer is rolled after the payment but before the level rises, so at that moment the record
  // still holds the old level.
  OfferFreeLevelUp(i);
  ++tallies_[sceneID].purchases;
  if (i == 0)
    player->ChangeSliceProhitLv(sceneID, record[sceneID].sliceProhitLv + 1);
  else
    player->ChangeAutoProhitLv(sceneID, i, record[sceneID].AutoProhitLv(i) + 1);
  return true;
}

void UIProhit::CloseShortageSoon() {
  // The wallet has shown the shortage on the toast panel (UITip).
  UIManager* manager = UIManager::In(GetWorld());
  UITip* tip = manager ? manager->Get<UITip>() : nullptr;
  if (tip)
    GameContext::Of(GetWorld())
        .Tasks()
        .RunDelayTask(kShortageToastSeconds, Action(tip, &UITip::OnClose));
}

void UIProhit::OfferFreeLevelUp(int i) {
  // The roll comes before the panel lookups, so a random number is drawn for each paid purchase
  // even when the offer is already up or absent.
  if (!MathHelper::GetRandom(GetWorld().GetRandom(), i == 0 ? sliceFreeRate : autoFreeRate)) return;
  UIManager* manager = UIManager::In(GetWorld());
  UIMain* main = manager ? manager->Get<UIMain>() : nullptr;
  UIFreeLevelUp* offer = main ? main->Get<UIFreeLevelUp>() : nullptr;
  // Never twice at once: a purchase while the offer is up (a hold behind it) leaves it alone.
  if (!offer || offer->Owner().ActiveSelf()) return;
  offer->OnShow(UiArg(static_cast<std::int32_t>(i)));
}

}  // namespace game
