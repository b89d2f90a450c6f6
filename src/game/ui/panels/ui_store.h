#pragma once
// UIStore: the store of fruits, knives and boards, one tab and one scroll list per ShopType.
// The lists are the catalogue: the entry at position id describes the item with that id. The
// store builds one cell per catalogue entry from the "StoreCell" template at start-up and keeps
// each cell's state in step with the main scene's owned and current items through the ledger's
// events, while hidden too. Its cells are ShopItems (shop_item.h).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "game/economy/item_types.h"
#include "game/economy/user_data.h"
#include "game/ui/balance_display.h"
#include "game/ui/panels/shop_item.h"
#include "game/ui/ui_base.h"

namespace game {

class UIStore : public UIBase {
 public:
  engine::Ref<engine::Button> closeButton;
  BalanceBar balance;
  engine::Ref<engine::Button> fruitButton, knifeButton, boardButton;
  engine::Ref<engine::SceneObject> fruitsView, knifesView, boardsView;
  engine::Ref<engine::ScrollArea> fruitScroll, knifeScroll, boardScroll;
  engine::TemplatePtr cellTemplate;
  /// The not-owned cells' button face: green while the price can be paid, grey while not.
  PriceFace priceFace;
  /// A balance changed while the store was hidden: its price faces are redrawn when it opens.
  bool priceFacesStale_ = false;

  // Texts of data/texts.json the cells show.
  struct Texts {
    std::string use, random, inUse, adsCount, addAdsBadge;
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
  const DigitRow& MultipleDigits() const { return balance.Digits(); }

 private:
  void BuildCells();
  void RefreshList(ShopType kind);
  engine::SceneObject* View(ShopType kind) const;

  std::array<std::vector<engine::Ref<ShopItem>>, 3> items_;
  std::int32_t loggedMultiple_ = -1;  // the gold multiple the log last named
};

}  // namespace game
