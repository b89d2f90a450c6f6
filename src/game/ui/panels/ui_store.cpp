/*
 * Builds one cell per catalogue entry in three lists indexed by ShopType, then keeps the cells'
 * state and price faces in step with events. Bind must run before OnInit, because OnInit builds
 * the cells from the bound template, views and texts before it registers the handlers. InitScene
 * initialises all cells, a list event re-reads one list, and a balance event redraws only price
 * faces, which waits behind priceFacesStale_ while the panel is hidden. GetItem turns a grant
 * event into either a tip or a real grant. Showing the panel pauses the knife and closing it
 * resumes it.
 */
#include "game/ui/panels/ui_store.h"

#include "engine/platform/log.h"
#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/scene_extensions.h"
#include "game/play/scene_helper.h"
#include "game/ui/game_context.h"

namespace game {

namespace {

// Tolerates a missing object and an object without a Text, so a cell template that lacks one of
// the optional labels still builds.
void SetText(engine::SceneObject* o, const std::string& text) {
  if (auto* t = o ? o->GetComponent<engine::Text>() : nullptr) t->SetText(text);
}

}  // namespace

// --- UIStore -------------------------------------------------------------------------------

void UIStore::Bind(Binder& b) {
  closeButton = b.Get<engine::Button>("CloseButton");
  balance.Bind(b);
  fruitButton = b.Get<engine::Button>("FruitButton");
  knifeButton = b.Get<engine::Button>("KnifeButton");
  boardButton = b.Get<engine::Button>("BoardButton");
  fruitScroll = b.Get<engine::ScrollArea>("FruitScroll");
  knifeScroll = b.Get<engine::ScrollArea>("KnifeScroll");
  boardScroll = b.Get<engine::ScrollArea>("BoardScroll");
  fruitsView = b.Object("FruitsView");
  knifesView = b.Object("KnifesView");
  boardsView = b.Object("BoardsView");
  cellTemplate = b.Template("StoreCell");
  priceFace.Bind(b);
  texts.use = b.Text("store.use");
  texts.random = b.Text("store.random");
  texts.inUse = b.Text("store.inUse");
  texts.adsCount = b.Text("store.adsCount");
  texts.addAdsBadge = b.Text("store.addAdsBadge");
  // The order must follow the values of ShopType, like the button and scroll arrays in OpenTab.
  texts.gotHeading = {b.Text("store.gotFruit"), b.Text("store.gotKnife"), b.Text("store.gotBoard")};
}

void UIStore::OnInit() {
  UIBase::OnInit();
  // The cells are built before the handlers below are registered, so none of those handlers can
  // run against a half-filled list.
  BuildCells();
  OnClick(closeButton.Get(), &UIStore::OnClose);
  // Makes one click handler per tab. The inner lambda copies kind, since the parameter is gone by
  // the time of the click. The sound belongs to the tap and not to OpenTab, so the OpenTab call at
  // the end of BuildCells is silent.
  const auto tab = [this](ShopType kind) {
    return [this, kind] {
      if (AudioComponent* audio = GameContext::Of(GetWorld()).Audio()) audio->OpenUISound();
      OpenTab(kind);
    };
  };
  OnClickDo(fruitButton.Get(), tab(ShopType::Fruit));
  OnClickDo(knifeButton.Get(), tab(ShopType::Knife));
  OnClickDo(boardButton.Get(), tab(ShopType::Board));
  EventComponent* bus = &GameContext::Of(GetWorld()).Bus();
  balance.Subscribe(*this);
  bus->RegisterEvent(EventID::GoldChange, this, &UIStore::GoldChange);
  bus->RegisterEvent(EventID::DiamondChange, this, &UIStore::DiamondChange);
  bus->RegisterEvent(EventID::GoldMultipleChange, this, &UIStore::GoldMultipleChange);
  bus->RegisterEvent(EventID::FruitsChange, this, &UIStore::FruitsChange);
  bus->RegisterEvent(EventID::KnifesChange, this, &UIStore::KnifesChange);
  bus->RegisterEvent(EventID::BoardsChange, this, &UIStore::BoardsChange);
  bus->RegisterEvent(EventID::InitScene, this, &UIStore::InitScene);
  bus->RegisterEvent(EventID::GetItem, this, &UIStore::GetItem);
}

// A value outside the three kinds gives null, which BuildCells treats like a view that was not
// bound: that list stays empty.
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
  const Catalogue* const catalogue = SceneHelper::CatalogueOf(GetWorld());
  // Without a template or a catalogue all three lists stay empty and no tab is opened. GetItem
  // then logs every id as unknown.
  if (!cellTemplate || !catalogue) return;
  for (ShopType kind : {ShopType::Fruit, ShopType::Knife, ShopType::Board}) {
    engine::SceneObject* view = View(kind);
    if (!view) continue;
    auto& cells = items_[static_cast<int>(kind)];
    const auto& list = catalogue->List(kind);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const CatalogueItem& entry = list[i];
      engine::SceneObject& cell = GetWorld().Instantiate(*cellTemplate, false);
      cell.SetName("Item" + std::to_string(i));
      SceneExtensions::SetParent(cell, view, false);
      auto& item = cell.AddComponent<ShopItem>();
      // The id is the position in the catalogue list and also in items_. GetItem indexes by it, so
      // cells must be appended in catalogue order with none left out.
      item.id = static_cast<std::int32_t>(i);
      item.store = engine::Ref<UIStore>(this);
      item.price = entry.price;
      item.shopType = kind;
      item.priceType = entry.priceType;
      item.itemTemplate = entry.itemTemplate;
      // An entry without an icon gets a null sprite and not a sprite made from a null texture.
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
  // Puts the highlights and scroll areas into a consistent state, with exactly one tab open,
  // before the store is first shown.
  OpenTab(ShopType::Fruit);
}

// Both arrays are indexed by the value of ShopType. A tab of value 1 opens knifeButton's highlight
// and knifeScroll at i = 1 and closes those at 0 and 2. A missing button skips only its highlight;
// its scroll area is still switched.
void UIStore::OpenTab(ShopType tab) {
  const engine::Ref<engine::Button> buttons[] = {fruitButton, knifeButton, boardButton};
  const engine::Ref<engine::ScrollArea> scrolls[] = {fruitScroll, knifeScroll, boardScroll};
  for (int i = 0; i < 3; ++i) {
    const bool open = i == static_cast<int>(tab);
    if (engine::Button* b = buttons[i].Get())
      SetActive(SceneExtensions::FindInChild(&b->Owner(), "Selected"), open);
    SetActive(scrolls[i], open);
  }
}

void UIStore::OnShow(const UiArg&) {
  PopIn();
  // PopIn has to come first: RefreshPriceFaces works only on a panel that is active in the
  // hierarchy, and on a hidden one it would just set the stale flag again.
  if (priceFacesStale_) RefreshPriceFaces();
  game::PauseKnife(GetWorld(), true);
}

void UIStore::OnClose() {
  DropOut();
  // Undoes the pause made in OnShow; a new way to close the panel must do the same or the knife
  // stays paused.
  game::PauseKnife(GetWorld(), false);
}

void UIStore::InitScene(const PlayerDataPtr&) {
  InitShopItem();
  for (ShopType kind : {ShopType::Fruit, ShopType::Knife, ShopType::Board}) RefreshList(kind);
  RefreshPriceFaces();  // the balance bar shows the balances itself
}

// Init comes before InitState for each cell. References whose cell no longer exists are skipped.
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

// Gold and diamonds share one refresh of all three lists, so a handler needs neither its payload
// nor the currency a cell is priced in.
void UIStore::GoldChange(const PlayerDataPtr&) { RefreshPriceFaces(); }

void UIStore::DiamondChange(UserData&) { RefreshPriceFaces(); }

void UIStore::RefreshPriceFaces() {
  // Only a store that shows: balances change many times a second, and a hidden store is
  // brought up to date when it opens.
  if (!Owner().ActiveInHierarchy()) {
    priceFacesStale_ = true;
    return;
  }
  priceFacesStale_ = false;
  // Cells whose HasState() is not 0 keep the face they have, because a balance change says nothing
  // about them.
  for (const auto& cells : items_)
    for (const auto& ref : cells)
      if (ShopItem* item = ref.Get(); item && item->HasState() == 0) item->ShowPriceFace();
}

// loggedMultiple_ starts at -1, so a first multiple of 1 is logged, a second event with 1 is
// silent, and a change to 2 is logged again.
void UIStore::GoldMultipleChange(const PlayerDataPtr& playerData) {
  if (!playerData) return;
  // Said once per value (the event also comes for every other change of the scene's state).
  if (playerData->goldMultiple != loggedMultiple_)
    engine::log::Info("store: the gold multiple is now {}", playerData->goldMultiple);
  loggedMultiple_ = playerData->goldMultiple;
}

void UIStore::GetItem(ShopType itemType, std::int32_t id) {
  const auto& cells = items_[static_cast<int>(itemType)];
  // The negative test must come before the cast, which would turn -1 into a huge unsigned number.
  // With 12 cells the ids 0 to 11 pass, and 12 is logged and dropped.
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
