/*
 * Drives a store cell from the player record: InitState turns ownership into a state, SetState
 * shows the matching button child, and NoHaveState fills in the price of an entry that is not
 * owned. A click goes through ClickItem to UseItem or PayPrice. Gold and diamond purchases run
 * GetItem and then UseItem at once, while a finished video only raises a count in WatchAds and
 * sends the list's event. The grant for watched videos sits in NoHaveState, so painting a cell can
 * change the record. Init comes before painting, since it may change priceType and price.
 */
#include "game/ui/panels/shop_item.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/game.h"
#include "game/core/math_helper.h"
#include "game/core/scene_extensions.h"
#include "game/economy/player_component.h"
#include "game/economy/wallet.h"
#include "game/host/sdk_manager.h"
#include "game/play/game_scene.h"
#include "game/play/scene_helper.h"
#include "game/ui/game_context.h"
#include "game/ui/panels/ui_store.h"
#include "game/ui/reward_seam.h"

namespace game {

namespace {

constexpr std::int32_t kMainScene = 0;

const EventID::Scene& ListEvent(ShopType kind) { return PlayerComponent::ItemsEvent(kind); }

/// The price faces of "NoHave", by position.
constexpr int kGoldFace = 0, kVideoFace = 1, kDiamondFace = 2, kRandomFace = 3;

int FaceOf(PriceType t) {
  switch (t) {
    case PriceType::Gold:
      return kGoldFace;
    case PriceType::Diamond:
      return kDiamondFace;
    case PriceType::Ads:
      return kVideoFace;
    case PriceType::Random:
      return kRandomFace;
    default:
      return -1;  // Mission, AddAds: no price face
  }
}

void SetText(engine::SceneObject* o, const std::string& text) {
  if (auto* t = o ? o->GetComponent<engine::Text>() : nullptr) t->SetText(text);
}

// A null parent gives null, so lookups can be nested without checks, as for a cell that has no
// useButton.
engine::SceneObject* Child(const engine::SceneObject* o, int index) {
  return o ? SceneExtensions::GetChild(*o, index) : nullptr;
}

// An id with no entry counts as 0, so an untouched video entry of price 3 shows 0 and 3.
std::int32_t Count(const std::map<std::int32_t, std::int32_t>& counts, std::int32_t id) {
  auto it = counts.find(id);
  return it == counts.end() ? 0 : it->second;
}

}  // namespace

// --- ShopItem ------------------------------------------------------------------------------

void ShopItem::Init() {
  // Without the flag a second Init would add the listeners again, and one click would act twice.
  if (!wired_) {
    wired_ = true;
    // The listeners hold a Ref, so a click that arrives after the cell is gone finds null and does
    // nothing.
    engine::Ref<ShopItem> self(this);
    auto click = [self] {
      if (ShopItem* item = self.Get()) item->ClickItem();
    };
    if (engine::Button* b = useButton.Get()) b->onClick.AddListener(click);
    if (engine::Button* b = iconButton.Get()) b->onClick.AddListener(click);
  }
  if (auto* icon = SceneExtensions::FindInChild<engine::Image>(&Owner(), "Icon"))
    icon->sprite = iconSprite;
  // The variant's price change, once: afterwards the entry is a Diamond entry.
  const std::string& v = Game::Verssion(GetWorld());
  // A video price of 3 becomes 3 * 20 = 60 diamonds; the other variants leave an Ads price as it
  // is.
  if (v == VersionDefine::CostVersion && priceType == PriceType::Ads) {
    priceType = PriceType::Diamond;
    price *= kAdsToDiamond;
  } else if (v != VersionDefine::AdsVersion && priceType == PriceType::AddAds) {
    // A total of 10 videos becomes 50 diamonds. CostVersion gets here too, since its AddAds
    // entries fail the first test.
    priceType = PriceType::Diamond;
    price *= kAddAdsToDiamond;
  }
}

void ShopItem::InitState() {
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  const PlayerData& scene = player->GetUserData()[kMainScene];
  // The order of the tests matters: a current item 0 gets state 2 before its id is looked at, so
  // an owned fruit 0 shows as not owned only while another fruit is in use.
  if (!scene.Owns(shopType, id))
    SetState(0);
  else if (id == scene.Current(shopType))
    SetState(2);
  else  // an owned fruit or knife 0 shows as not owned; board 0 is a board like the others
    SetState(id != 0 || shopType == ShopType::Board ? 1 : 0);
}

void ShopItem::SetState(std::int32_t i) {
  // Stored before any painting, because ShowPriceFace reads it.
  hasState = i;
  engine::SceneObject* button = useButton ? &useButton->Owner() : nullptr;
  for (int c = 0; c < 3; ++c) SetActive(Child(button, c), c == i);
  if (i == 0) {
    NoHaveState();
    return;
  }
  SetActive(Child(lockIcon.Get(), 0), false);
  SetActive(Child(lockIcon.Get(), 1), false);
  ShowPriceFace();
}

bool ShopItem::CanObtain() const {
  switch (priceType) {
    case PriceType::Gold:
    case PriceType::Diamond:
      // Same currency and price as TryPay in PayPrice, so the face matches what a click will do.
      return Wallet::Of(GetWorld()).Reaches(Pays(), price);
    case PriceType::Ads:
    case PriceType::Random:
      return true;
    default:
      return false;
  }
}

void ShopItem::ShowPriceFace() {
  UIStore* s = store.Get();
  if (!s || !useButton) return;
  s->priceFace.Show(useButton->Owner().GetComponent<engine::Image>(), priceLabel_.Get(),
                    hasState != 0 || CanObtain());
}

engine::SceneObject* ShopItem::Face(std::string_view name) const {
  return useButton ? SceneExtensions::FindInChild(&useButton->Owner(), name) : nullptr;
}

void ShopItem::NoHaveState() {
  UIStore* s = store.Get();
  if (!s) return;
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  UserData& record = player->GetUserData();
  engine::SceneObject* noHave = Face("NoHave");
  const int face = FaceOf(priceType);
  for (int c = 0; c < 4; ++c) SetActive(Child(noHave, c), c == face);
  engine::SceneObject* badge = Child(lockIcon.Get(), 0);
  SetActive(badge, priceType == PriceType::AddAds);
  SetActive(Child(lockIcon.Get(), 1), priceType == PriceType::Mission);

  const std::map<std::int32_t, std::int32_t>& perEntry = record.AdsNum(shopType);
  engine::SceneObject* priceOf =
      face >= 0 ? SceneExtensions::FindInChild(Child(noHave, face), "PriceText") : nullptr;
  // Must be set before ShowPriceFace, which passes this label on with the button image. An entry
  // without a price face clears it.
  priceLabel_ = priceOf ? priceOf->GetComponent<engine::Text>() : nullptr;
  ShowPriceFace();
  switch (priceType) {
    case PriceType::Gold:
      SetText(priceOf, MathHelper::ToGoldUnitStr(price));
      break;
    case PriceType::Diamond:
      // Truncated first, because the format alone rounds: 59.7 shows as 59, not 60.
      SetText(priceOf, fmt::format("{:.0f}", std::trunc(price)));
      break;
    case PriceType::Ads:
      SetText(priceOf, FormatText(s->texts.adsCount, {std::to_string(Count(perEntry, id)),
                                                      fmt::format("{:.0f}", price)}));
      break;
    case PriceType::AddAds:
      SetText(SceneExtensions::FindInChild(badge, "Text"),
              FormatText(s->texts.addAdsBadge,
                         {std::to_string(record.watchAdsNum), fmt::format("{:.0f}", price)}));
      break;
    default:
      break;
  }
  if (priceType != PriceType::Mission && priceType != PriceType::AddAds)
    SetText(SceneExtensions::FindInChild(Face("NoUse"), "Text"),
            priceType == PriceType::Random ? s->texts.random : s->texts.use);

  // The last video is settled here, not in WatchAds: with a price of 3, a count of 2 leaves the
  // cell as it is, and a count of 3 adds the item and makes it current. A total-videos entry is
  // added without being put in use.
  if (priceType == PriceType::Ads && Count(perEntry, id) >= price) {
    GetItem();
    UseItem();
  } else if (priceType == PriceType::AddAds && record.watchAdsNum >= price) {
    GetItem();
  }
}

void ShopItem::ClickItem() {
  if (AudioComponent* audio = GameContext::Of(GetWorld()).Audio()) audio->OpenUISound();
  if (hasState != 0 || priceType == PriceType::Random)
    UseItem();
  else
    PayPrice();
}

void ShopItem::PayPrice() {
  if (!store.Get()) return;
  switch (priceType) {
    case PriceType::Gold:
    case PriceType::Diamond:
      if (Wallet::Of(GetWorld()).TryPay(Pays(), price)) {
        GetItem();
        UseItem();
      }
      break;
    case PriceType::Ads:
      if (SDKManager* sdk = GameContext::Of(GetWorld()).Sdk()) {
        // The video ends later, when the cell may be gone; the Ref then gives null and WatchAds is
        // not called.
        engine::Ref<ShopItem> self(this);
        sdk->ShowVideo(kVideoId, [self] {
          if (ShopItem* item = self.Get()) item->WatchAds();
        });
      }
      break;
    default:
      break;  // Random, Mission, AddAds: nothing to pay
  }
}

void ShopItem::WatchAds() {
  const GameContext& game = GameContext::Of(GetWorld());
  PlayerComponent* const player = &game.Player();
  EventComponent* const bus = &game.Bus();
  player->WatchItemAds(static_cast<std::int32_t>(shopType), id);
  // Sent after the count is raised, so a listener that reads the record finds the new number.
  bus->SendEvent(ListEvent(shopType), player->GetUserData().GetPlayerDataPtr(kMainScene));
}

void ShopItem::GetItem() {
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  // Items are the main scene's: the limited scene's grants are kept for after the event.
  player->AddItem(shopType, kMainScene, id);
  ShowGranted();
}

void ShopItem::ShowGranted() {
  UIStore* s = store.Get();
  reward::Announce(GetWorld(),
                   {reward::Kind(RewardType::GetItem),
                    UiArg(s ? s->texts.gotHeading[static_cast<int>(shopType)] : std::string()),
                    UiArg(iconSprite), UiArg(std::string())});
}

// Asks the record rather than hasState, which is 0 for an owned fruit or knife 0 that is not in
// use.
bool ShopItem::Owned() const {
  return GameContext::Of(GetWorld()).Record()[kMainScene].Owns(shopType, id);
}

void ShopItem::UseItem() {
  // Through the ledger, which tells the station and the lists only when the choice changes.
  GameContext::Of(GetWorld()).Player().ChangeCur(shopType, kMainScene, id);
}

}  // namespace game
