/*
 * Turns two offer lists into cells with a buy button each and carries a press through to its
 * grant. A gold pack is settled at once: Wallet takes the diamonds and the gold is added in the
 * same call. A diamond pack or the night manager only places an order with SDKManager, and the
 * grant waits for the success callback. Those callbacks hold an engine::Ref and test it, since the
 * panel or cell may be gone by then. Cells are filled by AddItem and BuildOffers first and
 * initialised afterwards, because Init chooses pictures and labels from those fields.
 */
#include "game/ui/panels/ui_super_shop.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/math_helper.h"
#include "game/core/scene_extensions.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/toast.h"
#include "game/economy/wallet.h"
#include "game/host/sdk_manager.h"
#include "game/ui/game_context.h"
#include "game/ui/reward_seam.h"

namespace game {

namespace {

// Clamps the index into the list: with 6 sprites, 7 gives the last one and -1 the first. The empty
// list is handled first because the upper bound would be -1, below the lower one. The result is a
// reference into the list or to the static null sprite, so it must not be kept after the list
// changes.
const engine::SpritePtr& Pick(const std::vector<engine::SpritePtr>& sprites, int i) {
  static const engine::SpritePtr none;
  if (sprites.empty()) return none;
  return sprites[static_cast<std::size_t>(
      std::clamp<int>(i, 0, static_cast<int>(sprites.size()) - 1))];
}

void SetSprite(const engine::Ref<engine::Image>& image, const engine::SpritePtr& sprite) {
  if (engine::Image* i = image.Get()) i->sprite = sprite;
}

/// "￥" and the amount in the default number format (no trailing zeros).
std::string MoneyText(float price) { return fmt::format("￥{}", price); }

}  // namespace

// --- SuperShopItem -------------------------------------------------------------------------

void SuperShopItem::Init() {
  // Sprites and texts come from the shop, so without one the cell keeps its template look and its
  // button is never wired.
  UISuperShop* s = shop.Get();
  if (!s) return;
  // The member SuperItemType hides the enum of the same name inside this class, hence the game::
  // in front.
  const bool gold = SuperItemType == game::SuperItemType::Gold;
  // Gold packs cost diamonds, so they show the diamond picture on the button and neither side
  // picture. Diamond packs cost money and show one side picture: the left for the limited pack,
  // the right for the others.
  if (gold) {
    SetSprite(iconImage, Pick(s->goldIcons, index));
    SetSprite(desImage, Pick(s->goldDesImages, index));
    SetActive(btnImage, true);
    SetActive(leftImage, false);
    SetActive(rightImage, false);
  } else {
    SetSprite(iconImage, Pick(s->diamondIcon, index));
    SetSprite(desImage, Pick(s->diamondDesImages, index));
    SetSprite(leftImage, Pick(s->diamondLeftImage, index));
    SetSprite(rightImage, Pick(s->diamondRightImage, index));
    SetActive(btnImage, false);
    SetActive(leftImage, IsLimited());
    SetActive(rightImage, !IsLimited());
    if (leftImage)
      SetActive(SceneExtensions::FindInChild(&leftImage->Owner(), "Text"), IsLimited());
  }
  if (engine::Text* t = priText.Get())
    t->SetText(gold ? fmt::format("{}", price) : MoneyText(price));
  // What the offer gives, over its description picture.
  if (auto* amount = SceneExtensions::FindInChild<engine::Text>(&Owner(), "Amount"))
    amount->SetText(gold ? FormatText(s->texts.goldAmount, {fmt::format("{}", value)})
                         : FormatText(s->texts.diamondAmount,
                                      {fmt::format("{}", value * static_cast<float>(multi))}));
  engine::Ref<SuperShopItem> self(this);
  // Each call of Init adds another listener, so it must run once per cell; after a second call one
  // tap would buy twice.
  if (engine::Button* b = buyButton.Get())
    b->onClick.AddListener([self] {
      if (SuperShopItem* item = self.Get()) item->BuyItem();
    });
  RefreshCounter();
  ShowPriceFace();
}

// Re-reads the record when the cell becomes active, as the panel registers no event for
// isLimitShop. If this runs before AddItem has set shop, both calls return without doing anything.
void SuperShopItem::OnEnable() {
  RefreshCounter();
  ShowPriceFace();
}

void SuperShopItem::RefreshCounter() {
  UISuperShop* s = shop.Get();
  // Gold packs have no counter. Diamond packs other than the limited one get the limitLeft text
  // too, but Init has hidden their left picture.
  if (!s || !leftImage || SuperItemType != game::SuperItemType::Diamond) return;
  const bool bought = IsLimited() && GameContext::Of(GetWorld()).Record().isLimitShop;
  if (auto* t = SceneExtensions::FindInChild<engine::Text>(&leftImage->Owner(), "Text"))
    t->SetText(bought ? s->texts.limitGone : s->texts.limitLeft);
}

// A balance equal to the price is enough: 30 diamonds buy a pack priced at 30. For diamond packs
// the player's money is unknown here, so only the limit can refuse.
bool SuperShopItem::CanBuy() const {
  const UserData& record = GameContext::Of(GetWorld()).Record();
  if (SuperItemType == game::SuperItemType::Gold) return record.DiamondNumber() >= price;
  return !(IsLimited() && record.isLimitShop);
}

void SuperShopItem::ShowPriceFace() {
  UISuperShop* s = shop.Get();
  engine::Button* b = buyButton.Get();
  if (s && b) s->priceFace.Show(b->Owner().GetComponent<engine::Image>(), priText.Get(), CanBuy());
}

void SuperShopItem::BuyItem() {
  const GameContext& game = GameContext::Of(GetWorld());
  if (AudioComponent* audio = game.Audio()) audio->OpenUISound();
  // Gold skips the CanBuy test on purpose: TryPay in GetGold checks the balance itself and shows
  // the shortage tip, which an early return here would swallow.
  if (SuperItemType == game::SuperItemType::Gold) {
    GetGold();
    return;
  }
  if (!CanBuy()) return;  // the limited pack, bought today
  SDKManager* sdk = game.Sdk();
  UISuperShop* s = shop.Get();
  if (!sdk || !s) return;
  engine::Ref<SuperShopItem> self(this);
  // The texts are copied into the callbacks because the answer may come after the shop that owns
  // them is gone.
  const std::string success = s->texts.paySuccess, fail = s->texts.payFail;
  Toasts* const toasts = &Toasts::Of(GetWorld());  // the world's, which outlives its bridge
  // Product ids count from 1, so index 0 is sent as "1" and six offers use "1" to "6". A seventh
  // would be sent as "7", which is kNightProductId.
  sdk->Pay(
      std::to_string(index + 1), "",
      [self, success, toasts](const std::string&) {
        if (SuperShopItem* item = self.Get()) item->GetDiamond();
        toasts->Show(success);
      },
      [fail, toasts](const std::string&) { toasts->Show(fail); });
}

bool SuperShopItem::GetDiamond() {
  PlayerComponent* const player = PlayerComponent::In(GetWorld());
  // An order the host delivers before the record is loaded.
  if (!player || !player->HasUserData()) return false;
  UserData& record = player->GetUserData();
  // The flag is set before the two redraws because both read it: the counter changes to limitGone
  // and CanBuy turns false for this cell.
  if (IsLimited()) {
    record.isLimitShop = true;
    RefreshCounter();
    ShowPriceFace();
  }
  // With value 100 and multi 2 this grants 200. The limited pack has multi 1 and grants its plain
  // value.
  const float diamonds = value * static_cast<float>(multi);
  // ChangeDiamond is given the new total and not the difference: 50 held plus 200 bought is passed
  // as 250.
  player->ChangeDiamond(record.DiamondNumber() + diamonds);
  reward::Announce(GetWorld(),
                   {reward::Kind(RewardType::Diamond), UiArg(), UiArg(), UiArg(diamonds)});
  return true;
}

// The payment comes first and ends the method when it fails, so gold is added only after the
// diamonds are taken.
void SuperShopItem::GetGold() {
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  // "钻石不足" shown on a shortage, nothing taken.
  if (!Wallet::Of(GetWorld()).TryPay(Currency::Diamond, price)) return;
  UserData& record = player->GetUserData();
  const std::int32_t scene = record.currentScene;
  // Income per second times hours times 3600: an income of 10 and a value of 2 give 72000 gold.
  // The product is worked out in double, like the gold balance it is added to.
  const double gain = ProhitHelper::GetProhitPreSec(record) * static_cast<double>(value) * 3600.0;
  // The gain goes to the scene that is current at the press, again as a new total.
  player->ChangeGold(scene, record[scene].goldNumber + gain);
  reward::Announce(GetWorld(), {reward::Kind(RewardType::Gold), UiArg(), UiArg(), UiArg(gain)});
}

// --- UISuperShop ---------------------------------------------------------------------------

void UISuperShop::Bind(Binder& b) {
  nightButton = b.Get<engine::Button>("NightButton");
  closeButton = b.Get<engine::Button>("CloseButton");
  diamondContent = b.Object("DiamondContent");
  goldContent = b.Object("GoldContent");
  nightMgr = b.Object("NightMgr");
  balance.Bind(b);
  nightPriceText = b.Get<engine::Text>("NightMgr/NightButton/Price");
  // The sprite lists are matched to offers by position. An offer beyond the end of its list reuses
  // the last picture through Pick.
  diamondIcon = b.Sprites("diamondIcon", 6);
  diamondDesImages = b.Sprites("diamondDesImages", 6);
  diamondLeftImage = b.Sprites("diamondLeftImage", 6);
  diamondRightImage = b.Sprites("diamondRightImage", 6);
  goldIcons = b.Sprites("goldIcons", 3);
  goldDesImages = b.Sprites("goldDesImages", 3);
  diamondCell = b.Template("DiamondOfferCell");
  goldCell = b.Template("GoldOfferCell");
  priceFace.Bind(b);
  texts.diamondAmount = b.Text("superShop.diamondAmount");
  texts.goldAmount = b.Text("superShop.goldAmount");
  texts.paySuccess = b.Text("tip.paySuccess");
  texts.payFail = b.Text("tip.payFail");
  texts.limitLeft = b.Text("superShop.limitLeft");
  texts.limitGone = b.Text("superShop.limitGone");
}

// Fills only what both kinds share. The caller must have checked that cell is not null, and must
// set the kind, price and value before Init runs.
SuperShopItem& UISuperShop::AddItem(const engine::TemplatePtr& cell, engine::SceneObject& parent,
                                    int index) {
  engine::SceneObject& o = GetWorld().Instantiate(*cell, false);
  o.SetName("Offer" + std::to_string(index + 1));
  SceneExtensions::SetParent(o, &parent, false);
  auto& item = o.AddComponent<SuperShopItem>();
  item.index = index;
  item.shop = engine::Ref<UISuperShop>(this);
  item.iconImage = SceneExtensions::FindInChild<engine::Image>(&o, "Icon");
  item.desImage = SceneExtensions::FindInChild<engine::Image>(&o, "Des");
  item.leftImage = SceneExtensions::FindInChild<engine::Image>(&o, "Left");
  item.rightImage = SceneExtensions::FindInChild<engine::Image>(&o, "Right");
  item.btnImage = SceneExtensions::FindInChild<engine::Image>(&o, "BuyButton/Diamond");
  item.priText = SceneExtensions::FindInChild<engine::Text>(&o, "BuyButton/Price");
  item.buyButton = SceneExtensions::FindInChild<engine::Button>(&o, "BuyButton");
  return item;
}

void UISuperShop::BuildOffers() {
  // Without a host bridge, a template or a parent there are no diamond offers and no order handler
  // is installed. The gold offers below do not depend on the bridge.
  if (SDKManager* sdk = GameContext::Of(GetWorld()).Sdk(); sdk && diamondCell && diamondContent) {
    for (std::size_t i = 0; i < sdk->diamondOffers.size(); ++i) {
      SuperShopItem& item = AddItem(diamondCell, *diamondContent, static_cast<int>(i));
      item.SuperItemType = SuperItemType::Diamond;
      item.price = sdk->diamondOffers[i].price;
      item.value = sdk->diamondOffers[i].value;
      item.multi = sdk->diamondOffers[i].multi;
      diamondItems_.emplace_back(item);
    }
    // A paid order delivered later grants exactly as the purchase here does.
    engine::Ref<UISuperShop> self(this);
    // The index is a position in diamondItems_, so the cells must stay in the order of
    // sdk->diamondOffers. A shop that is gone, an index past the end or a destroyed cell grants
    // nothing.
    sdk->orderGrant = [self](std::size_t index) {
      UISuperShop* s = self.Get();
      SuperShopItem* item =
          s && index < s->diamondItems_.size() ? s->diamondItems_[index].Get() : nullptr;
      return item && item->GetDiamond();
    };
  }
  if (goldCell && goldContent)
    for (std::size_t i = 0; i < goldOffers.size(); ++i) {
      SuperShopItem& item = AddItem(goldCell, *goldContent, static_cast<int>(i));
      // multi keeps its default of 1 here; IsLimited tests the kind as well, so a gold pack never
      // counts as the limited one.
      item.SuperItemType = SuperItemType::Gold;
      item.price = goldOffers[i].price;
      item.value = goldOffers[i].value;
      goldItems_.emplace_back(item);
    }
  for (auto* list : {&diamondItems_, &goldItems_})
    for (auto& ref : *list)
      if (SuperShopItem* item = ref.Get()) item->Init();
}

void UISuperShop::OnInit() {
  UIBase::OnInit();
  BuildOffers();
  if (engine::Text* t = nightPriceText.Get()) t->SetText(fmt::format("￥{}", nightPrice));
  OnClick(closeButton.Get(), &UISuperShop::OnClose);
  OnClick(nightButton.Get(), &UISuperShop::BuyNigthMgr);
  EventComponent* bus = &GameContext::Of(GetWorld()).Bus();
  bus->RegisterEvent(EventID::InitScene, this, &UISuperShop::InitScene);
  balance.Subscribe(*this);
  // Only diamonds matter to the faces: no offer is priced in gold, so there is no handler for gold
  // changes.
  bus->RegisterEvent(EventID::DiamondChange, this, &UISuperShop::DiamondChange);
}

void UISuperShop::OnShow(const UiArg&) {
  PopIn();
  PauseKnife(GetWorld(), true);
}

void UISuperShop::OnClose() {
  DropOut();
  PauseKnife(GetWorld(), false);
}

void UISuperShop::InitScene(const PlayerDataPtr&) {
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  UserData& record = player->GetUserData();
  // Keeps the night manager hidden for a record that already holds the value BuyNigthMgr stores.
  if (record.limitHours == kNightHours) SetActive(nightMgr.Get(), false);
  DiamondChange(record);  // the balance bar shows the balances itself
}

// The argument is not used, as each cell reads the record through CanBuy. InitScene calls this for
// the same redraw when a scene's data arrives.
void UISuperShop::DiamondChange(UserData&) {
  for (auto* list : {&diamondItems_, &goldItems_})
    for (const auto& ref : *list)
      if (SuperShopItem* item = ref.Get()) item->ShowPriceFace();
}

void UISuperShop::BuyNigthMgr() {
  SDKManager* sdk = GameContext::Of(GetWorld()).Sdk();
  if (!sdk) return;
  engine::Ref<UISuperShop> self(this);
  const std::string success = texts.paySuccess, fail = texts.payFail;
  Toasts* const toasts = &Toasts::Of(GetWorld());  // the world's, which outlives its bridge
  sdk->Pay(
      kNightProductId, "",
      [self, success, toasts](const std::string&) {
        UISuperShop* s = self.Get();
        if (!s) return;
        // Hiding the offer stops a second purchase in this session, and the stored hours let
        // InitScene hide it again later.
        SetActive(s->nightMgr.Get(), false);
        GameContext::Of(s->GetWorld()).Record().limitHours = kNightHours;
        toasts->Show(success);
      },
      [fail, toasts](const std::string&) { toasts->Show(fail); });
}

}  // namespace game
