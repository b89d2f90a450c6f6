#pragma once
// UIStore: the store of fruits, knives and boards, one tab and one scroll list per ShopType.
// The lists are the catalogue: the entry at position id describes the item with that id. The
// store builds one cell per catalogue entry from the "StoreCell" template at start-up and keeps
// each cell's state in step with the main scene's owned and current items through the ledger's
// events, while hidden too.
//
// ShopItem: one cell. Its state is 0 not owned (a price face), 1 owned, 2 in use; a click uses
// an owned (or the random) entry and pays for the others: gold or diamonds at once, videos one
// at a time (video "7"), counted per entry until the price is reached. Mission entries come
// only through the "GetItem" event; AddAds entries are granted when the game's total of
// watched videos reaches their price. The build variant turns video prices into diamonds once,
// when the cell is set up.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "game/economy/item_types.h"
#include "game/economy/user_data.h"
#include "game/ui/balance_display.h"
#include "game/ui/ui_base.h"

namespace game {

class UIStore;

class ShopItem : public engine::Component {
 public:
  /// Videos per entry in "CostVersion" become this many diamonds each; the total-videos price
  /// becomes this many diamonds per video in the variants that sell diamonds.
  static constexpr double kAdsToDiamond = 20;
  static constexpr double kAddAdsToDiamond = 5;
  static constexpr const char* kVideoId = "7";

  double price = 0;
  ShopType shopType = ShopType::Fruit;
  PriceType priceType = PriceType::Gold;
  engine::TemplatePtr itemTemplate;           // what the play field copies into the station
  engine::Ref<engine::SceneObject> lockIcon;  // child 0 badge (child "Text"), child 1 lock
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Button> useButton;  // children 0 "NoHave", 1 "NoUse", 2 in use
  engine::Ref<engine::Button> iconButton;
  engine::SpritePtr iconSprite;
  std::int32_t hasState = 0;

  /// The entry's position in its list: the item's id.
  std::int32_t id = 0;
  /// The store that owns the cell (texts, sounds).
  engine::Ref<UIStore> store;

  std::int32_t HasState() const { return hasState; }
  void SetHasState(std::int32_t s) { SetState(s); }

  /// Wires the clicks (once), shows the icon, applies the variant's price change.
  void Init();
  /// The state from the main scene's owned and current items.
  void InitState();
  void ClickItem();
  void PayPrice();
  void WatchAds();
  /// Adds the item to the main scene's owned items and announces it; does not use it.
  void GetItem();
  /// The reward tip of a granted item.
  void ShowGranted();
  /// Whether the main scene owns the item.
  bool Owned() const;
  /// Makes the item the main scene's current one and tells the play field and the lists.
  void UseItem();
  void SetState(std::int32_t i);
  void NoHaveState();

  /// Whether a click on the not-owned entry obtains it now: a gold or diamond price that the
  /// balance covers (the current scene's gold), a video entry (it asks for a video) or the
  /// random entry; never a mission or a total-videos entry, which a click does not grant.
  bool CanObtain() const;
  /// The button's face by CanObtain (green, or grey); an owned entry's face is always green.
  void ShowPriceFace();

 private:
  engine::SceneObject* Face(std::string_view name) const;
  bool wired_ = false;
  engine::Ref<engine::Text> priceLabel_;  // the shown price face's "PriceText", if any
};

class UIStore : public UIBase {
 public:
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Text> goldText, diamondText;
  engine::Ref<engine::Button> fruitButton, knifeButton, boardButton;
  engine::Ref<engine::SceneObject> fruitsView, knifesView, boardsView;
  engine::Ref<engine::ScrollRect> fruitScroll, knifeScroll, boardScroll;
  engine::Ref<engine::Image> goldMultiImage1, goldMultiImage2, goldMultiImage3;
  std::vector<engine::SpritePtr> goldMultiSprites;
  engine::TemplatePtr cellTemplate;
  /// The not-owned cells' button face: green while the price can be paid, grey while not.
  PriceFace priceFace;

  // Texts of data/texts.json the cells show.
  struct Texts {
    std::string use, random, inUse, adsCount, addAdsBadge, goldLess, diamondLess;
    std::array<std::string, 3> gotHeading;  // by ShopType
  } texts;

  void Bind(Binder& b) override;
  void OnInit() override;
  void OnShow(const UiArg& arg = {}) override;
  void OnClose() override;

  void InitScene(const PlayerDataPtr& playerData);
  void InitShopItem();
  void FruitsChange(const PlayerDataPtr&);
  void KnifesChange(const PlayerDataPtr&);
  void BoardsChange(const PlayerDataPtr&);
  void GoldChange(const PlayerDataPtr& playerData);
  void DiamondChange(UserData& userData);
  void GoldMultipleChange(const PlayerDataPtr& playerData);
  void GetItem(ShopType itemType, std::int32_t id);
  /// Every not-owned cell's button face after a change of gold or diamonds.
  void RefreshPriceFaces();

  /// Opens a tab: its highlight and its scroll area shown, the other two hidden.
  void OpenTab(ShopType tab);
  /// The cells of one list, in id order.
  const std::vector<engine::Ref<ShopItem>>& Items(ShopType kind) const {
    return items_[static_cast<int>(kind)];
  }
  const DigitRow& MultipleDigits() const { return multiDigits_; }

 private:
  void BuildCells();
  void RefreshList(ShopType kind);
  engine::SceneObject* View(ShopType kind) const;

  std::array<std::vector<engine::Ref<ShopItem>>, 3> items_;
  DigitRow multiDigits_;
};

}  // namespace game
