#include "game/ui/panels/ui_store.h"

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
#include "game/economy/toast.h"
#include "game/host/sdk_manager.h"
#include "game/play/game_scene.h"
#include "game/play/scene_helper.h"
#include "game/ui/reward_seam.h"

namespace game {

namespace {

constexpr std::int32_t kMainScene = 0;

const EventID::Scene& ListEvent(ShopType kind) {
  switch (kind) {
    case ShopType::Fruit:
      return EventID::FruitsChange;
    case ShopType::Knife:
      return EventID::KnifesChange;
    case ShopType::Board:
      return EventID::BoardsChange;
  }
  return EventID::FruitsChange;
}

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

engine::SceneObject* Child(const engine::SceneObject* o, int index) {
  return o ? SceneExtensions::GetChild(*o, index) : nullptr;
}

std::int32_t Count(const std::map<std::int32_t, std::int32_t>& counts, std::int32_t id) {
  auto it = counts.find(id);
  return it == counts.end() ? 0 : it->second;
}

}  // namespace

// --- ShopItem ------------------------------------------------------------------------------

void ShopItem::Init() {
  if (!wired_) {
    wired_ = true;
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
  const std::string& v = Game::Verssion();
  if (v == VersionDefine::CostVersion && priceType == PriceType::Ads) {
    priceType = PriceType::Diamond;
    price *= kAdsToDiamond;
  } else if (v != VersionDefine::AdsVersion && priceType == PriceType::AddAds) {
    priceType = PriceType::Diamond;
    price *= kAddAdsToDiamond;
  }
}

void ShopItem::InitState() {
  PlayerComponent* player = PlayerComponent::Instance();
  if (!player || !player->HasUserData()) return;
  const PlayerData& scene = player->GetUserData()[kMainScene];
  const auto owns = [&](const std::vector<std::int32_t>& ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  switch (shopType) {
    case ShopType::Fruit:
    case ShopType::Knife: {
      const bool fruit = shopType == ShopType::Fruit;
      if (!owns(fruit ? scene.FruitIds : scene.KnifeIds)) {
        SetState(0);
      } else if (id == (fruit ? scene.currentFruit : scene.currentKnife)) {
        SetState(2);
      } else {
        SetState(id != 0 ? 1 : 0);
      }
      break;
    }
    case ShopType::Board:
      if (!owns(scene.BoardIds))
        SetState(0);
      else
        SetState(id == scene.currentBoard ? 2 : 1);
      break;
  }
}

void ShopItem::SetState(std::int32_t i) {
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
  PlayerComponent* player = PlayerComponent::Instance();
  if (!player || !player->HasUserData()) return false;
  UserData& record = player->GetUserData();
  switch (priceType) {
    case PriceType::Gold:
      return price <= record.Current().goldNumber;
    case PriceType::Diamond:
      return price <= record.DiamondNumber();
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
  PlayerComponent* player = PlayerComponent::Instance();
  if (!s || !player || !player->HasUserData()) return;
  UserData& record = player->GetUserData();
  engine::SceneObject* noHave = Face("NoHave");
  const int face = FaceOf(priceType);
  for (int c = 0; c < 4; ++c) SetActive(Child(noHave, c), c == face);
  engine::SceneObject* badge = Child(lockIcon.Get(), 0);
  SetActive(badge, priceType == PriceType::AddAds);
  SetActive(Child(lockIcon.Get(), 1), priceType == PriceType::Mission);

  const std::map<std::int32_t, std::int32_t>& perEntry =
      shopType == ShopType::Fruit   ? record.FruitAdsNum
      : shopType == ShopType::Knife ? record.KnifeAdsNum
                                    : record.BoardAdsNum;
  engine::SceneObject* priceOf =
      face >= 0 ? SceneExtensions::FindInChild(Child(noHave, face), "PriceText") : nullptr;
  priceLabel_ = priceOf ? priceOf->GetComponent<engine::Text>() : nullptr;
  ShowPriceFace();
  switch (priceType) {
    case PriceType::Gold:
      SetText(priceOf, MathHelper::ToGoldUnitStr(price));
      break;
    case PriceType::Diamond:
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

  if (priceType == PriceType::Ads && Count(perEntry, id) >= price) {
    GetItem();
    UseItem();
  } else if (priceType == PriceType::AddAds && record.watchAdsNum >= price) {
    GetItem();
  }
}

void ShopItem::ClickItem() {
  if (AudioComponent* audio = AudioComponent::Instance()) audio->OpenUISound();
  if (hasState != 0 || priceType == PriceType::Random)
    UseItem();
  else
    PayPrice();
}

void ShopItem::PayPrice() {
  PlayerComponent* player = PlayerComponent::Instance();
  UIStore* s = store.Get();
  if (!player || !player->HasUserData() || !s) return;
  UserData& record = player->GetUserData();
  switch (priceType) {
    case PriceType::Gold: {
      const std::int32_t scene = record.currentScene;
      const double gold = record[scene].goldNumber;
      if (CanObtain()) {
        player->ChangeGold(scene, gold - price);
        GetItem();
        UseItem();
      } else {
        Toast(s->texts.goldLess);
      }
      break;
    }
    case PriceType::Diamond: {
      const float balance = record.DiamondNumber();
      if (CanObtain()) {
        player->ChangeDiamond(balance - static_cast<float>(price));
        GetItem();
        UseItem();
      } else {
        Toast(s->texts.diamondLess);
      }
      break;
    }
    case PriceType::Ads:
      if (SDKManager* sdk = SDKManager::Instance()) {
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
  PlayerComponent* player = PlayerComponent::Instance();
  EventComponent* bus = EventComponent::Instance();
  if (!player || !player->HasUserData() || !bus) return;
  player->WatchItemAds(static_cast<std::int32_t>(shopType), id);
  bus->SendEvent(ListEvent(shopType), player->GetUserData().GetPlayerDataPtr(kMainScene));
}

void ShopItem::GetItem() {
  PlayerComponent* player = PlayerComponent::Instance();
  if (!player || !player->HasUserData()) return;
  // Items are the main scene's: the limited scene's grants are kept for after the event.
  switch (shopType) {
    case ShopType::Fruit:
      player->AddFruit(kMainScene, id);
      break;
    case ShopType::Knife:
      player->AddKnife(kMainScene, id);
      break;
    case ShopType::Board:
      player->AddBoard(kMainScene, id);
      break;
  }
  ShowGranted();
}

void ShopItem::ShowGranted() {
  UIStore* s = store.Get();
  reward::Announce({reward::Kind(RewardType::GetItem),
                    UiArg(s ? s->texts.gotHeading[static_cast<int>(shopType)] : std::string()),
                    UiArg(iconSprite), UiArg(std::string())});
}

bool ShopItem::Owned() const {
  PlayerComponent* player = PlayerComponent::WithRecord();
  if (!player) return false;
  const PlayerData& scene = player->GetUserData()[kMainScene];
  const std::vector<std::int32_t>& ids = shopType == ShopType::Fruit   ? scene.FruitIds
                                         : shopType == ShopType::Knife ? scene.KnifeIds
                                                                       : scene.BoardIds;
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void ShopItem::UseItem() {
  PlayerComponent* player = PlayerComponent::Instance();
  EventComponent* bus = EventComponent::Instance();
  if (!player || !player->HasUserData() || !bus) return;
  const PlayerDataPtr& scene = player->GetUserData().GetPlayerDataPtr(kMainScene);
  switch (shopType) {
    case ShopType::Fruit:
      scene->currentFruit = id;
      break;
    case ShopType::Knife:
      scene->currentKnife = id;
      break;
    case ShopType::Board:
      scene->currentBoard = id;
      break;
  }
  bus->SendEvent(ListEvent(shopType), scene);
}

// --- UIStore -------------------------------------------------------------------------------

void UIStore::Bind(Binder& b) {
  closeButton = b.Get<engine::Button>("CloseButton");
  goldText = b.Get<engine::Text>("GoldText");
  diamondText = b.Get<engine::Text>("DiamondText");
  fruitButton = b.Get<engine::Button>("FruitButton");
  knifeButton = b.Get<engine::Button>("KnifeButton");
  boardButton = b.Get<engine::Button>("BoardButton");
  fruitScroll = b.Get<engine::ScrollRect>("FruitScroll");
  knifeScroll = b.Get<engine::ScrollRect>("KnifeScroll");
  boardScroll = b.Get<engine::ScrollRect>("BoardScroll");
  fruitsView = b.Object("FruitsView");
  knifesView = b.Object("KnifesView");
  boardsView = b.Object("BoardsView");
  goldMultiImage1 = b.Get<engine::Image>("GoldMultiImage1");
  goldMultiImage2 = b.Get<engine::Image>("GoldMultiImage2");
  goldMultiImage3 = b.Get<engine::Image>("GoldMultiImage3");
  goldMultiSprites = b.Sprites("goldMultiSprites", 10);
  cellTemplate = b.Template("StoreCell");
  priceFace.Bind(b);
  texts.use = b.Text("store.use");
  texts.random = b.Text("store.random");
  texts.inUse = b.Text("store.inUse");
  texts.adsCount = b.Text("store.adsCount");
  texts.addAdsBadge = b.Text("store.addAdsBadge");
  texts.goldLess = b.Text("tip.goldLess");
  texts.diamondLess = b.Text("tip.diamondLess");
  texts.gotHeading = {b.Text("store.gotFruit"), b.Text("store.gotKnife"), b.Text("store.gotBoard")};
}

void UIStore::OnInit() {
  UIBase::OnInit();
  multiDigits_.Bind({goldMultiImage1, goldMultiImage2, goldMultiImage3}, goldMultiSprites);
  BuildCells();
  OnClick(closeButton.Get(), &UIStore::OnClose);
  const auto tab = [this](ShopType kind) {
    return [this, kind] {
      if (AudioComponent* audio = AudioComponent::Instance()) audio->OpenUISound();
      OpenTab(kind);
    };
  };
  OnClickDo(fruitButton.Get(), tab(ShopType::Fruit));
  OnClickDo(knifeButton.Get(), tab(ShopType::Knife));
  OnClickDo(boardButton.Get(), tab(ShopType::Board));
  EventComponent* bus = EventComponent::Instance();
  if (!bus) return;
  bus->RegisterEvent(EventID::GoldChange, this, &UIStore::GoldChange);
  bus->RegisterEvent(EventID::DiamondChange, this, &UIStore::DiamondChange);
  bus->RegisterEvent(EventID::GoldMultipleChange, this, &UIStore::GoldMultipleChange);
  bus->RegisterEvent(EventID::FruitsChange, this, &UIStore::FruitsChange);
  bus->RegisterEvent(EventID::KnifesChange, this, &UIStore::KnifesChange);
  bus->RegisterEvent(EventID::BoardsChange, this, &UIStore::BoardsChange);
  bus->RegisterEvent(EventID::InitScene, this, &UIStore::InitScene);
  bus->RegisterEvent(EventID::GetItem, this, &UIStore::GetItem);
}

engine::SceneObject* UIStore::View(ShopType kind) const {
  switch (kind) {
    case ShopType::Fruit:
      return fruitsView.Get();
    case ShopType::Knife:
      return knifesView.Get();
    case ShopType::Board:
      return boardsView.Get();
  }
  return nullptr;
}

void UIStore::BuildCells() {
  if (!cellTemplate || !SceneHelper::HasCatalogue()) return;
  const Catalogue& catalogue = SceneHelper::GetCatalogue();
  for (ShopType kind : {ShopType::Fruit, ShopType::Knife, ShopType::Board}) {
    engine::SceneObject* view = View(kind);
    if (!view) continue;
    auto& cells = items_[static_cast<int>(kind)];
    const auto& list = catalogue.List(kind);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const CatalogueItem& entry = list[i];
      engine::SceneObject& cell = SceneExtensions::InstantiateSelf(*cellTemplate, false);
      cell.SetName("Item" + std::to_string(i));
      SceneExtensions::SetParent(cell, view, false);
      auto& item = cell.AddComponent<ShopItem>();
      item.id = static_cast<std::int32_t>(i);
      item.store = engine::Ref<UIStore>(this);
      item.price = entry.price;
      item.shopType = kind;
      item.priceType = entry.priceType;
      item.itemTemplate = entry.itemTemplate;
      item.iconSprite = entry.Icon() ? engine::Sprite::FromTexture(entry.Icon()) : nullptr;
      item.lockIcon = SceneExtensions::FindInChild(&cell, "LockIcon");
      item.useButton = SceneExtensions::FindInChild<engine::Button>(&cell, "UseButton");
      item.iconButton = SceneExtensions::FindInChild<engine::Button>(&cell, "IconButton");
      item.priceText = SceneExtensions::FindInChild<engine::Text>(&cell, "PriceText");
      SetText(SceneExtensions::FindInChild(&cell, "Name"), entry.name);
      SetText(SceneExtensions::FindInChild(&cell, "InUse/Text"), texts.inUse);
      cells.emplace_back(item);
    }
  }
  OpenTab(ShopType::Fruit);
}

void UIStore::OpenTab(ShopType tab) {
  const engine::Ref<engine::Button> buttons[] = {fruitButton, knifeButton, boardButton};
  const engine::Ref<engine::ScrollRect> scrolls[] = {fruitScroll, knifeScroll, boardScroll};
  for (int i = 0; i < 3; ++i) {
    const bool open = i == static_cast<int>(tab);
    if (engine::Button* b = buttons[i].Get())
      SetActive(SceneExtensions::FindInChild(&b->Owner(), "Selected"), open);
    SetActive(scrolls[i], open);
  }
}

void UIStore::OnShow(const UiArg&) {
  PopIn();
  game::PauseKnife(true);
}

void UIStore::OnClose() {
  DropOut();
  game::PauseKnife(false);
}

void UIStore::InitScene(const PlayerDataPtr& playerData) {
  InitShopItem();
  for (ShopType kind : {ShopType::Fruit, ShopType::Knife, ShopType::Board}) RefreshList(kind);
  GoldChange(playerData);
  if (PlayerComponent* player = PlayerComponent::Instance(); player && player->HasUserData())
    DiamondChange(player->GetUserData());
  GoldMultipleChange(playerData);
}

void UIStore::InitShopItem() {
  for (auto& cells : items_)
    for (auto& ref : cells)
      if (ShopItem* item = ref.Get()) {
        item->Init();
        item->InitState();
      }
}

void UIStore::RefreshList(ShopType kind) {
  // A copy: a cell's state change may send list events that refresh this list again.
  const std::vector<engine::Ref<ShopItem>> cells = items_[static_cast<int>(kind)];
  for (const auto& ref : cells)
    if (ShopItem* item = ref.Get()) item->InitState();
}

void UIStore::FruitsChange(const PlayerDataPtr&) { RefreshList(ShopType::Fruit); }
void UIStore::KnifesChange(const PlayerDataPtr&) { RefreshList(ShopType::Knife); }
void UIStore::BoardsChange(const PlayerDataPtr&) { RefreshList(ShopType::Board); }

void UIStore::GoldChange(const PlayerDataPtr& playerData) {
  ShowGold(goldText.Get(), playerData);
  RefreshPriceFaces();
}

void UIStore::DiamondChange(UserData& userData) {
  ShowDiamonds(diamondText.Get(), userData);
  RefreshPriceFaces();
}

void UIStore::RefreshPriceFaces() {
  for (const auto& cells : items_)
    for (const auto& ref : cells)
      if (ShopItem* item = ref.Get(); item && item->HasState() == 0) item->ShowPriceFace();
}

void UIStore::GoldMultipleChange(const PlayerDataPtr& playerData) {
  if (!playerData) return;
  multiDigits_.Show(playerData->goldMultiple);
  // Said once per value (the event also comes for every other change of the scene's state).
  if (playerData->goldMultiple != loggedMultiple_)
    engine::log::Info("store: the gold multiple is now {}", playerData->goldMultiple);
  loggedMultiple_ = playerData->goldMultiple;
}

void UIStore::GetItem(ShopType itemType, std::int32_t id) {
  const auto& cells = items_[static_cast<int>(itemType)];
  if (id < 0 || static_cast<std::size_t>(id) >= cells.size()) {
    engine::log::Error("GetItem: no item {} in list {}", id, static_cast<int>(itemType));
    return;
  }
  ShopItem* item = cells[static_cast<std::size_t>(id)].Get();
  if (!item) return;
  // A sender may have granted the item through the ledger already: the limited scene's missions
  // do, so that the main scene keeps it with or without a store. Then the tip is all that is
  // left to do; adding it again would be a second grant, which the ledger refuses as an error.
  if (item->Owned())
    item->ShowGranted();
  else
    item->GetItem();
}

}  // namespace game
