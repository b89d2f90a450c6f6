#pragma once
// ShopItem: one cell of the store (UIStore, ui_store.h). Its state is 0 not owned (a price face), 1
// owned, 2 in use; a click uses an owned (or the random) entry and pays for the others: gold or
// diamonds at once, videos one at a time (VideoID::StoreEntry), counted per entry until the price
// is reached. Mission entries come only through the "GetItem" event; AddAds entries are granted
// when the game's total of watched videos reaches their price. The build variant turns video prices
// into diamonds once, when the cell is set up. Gold and diamond prices are paid through the world's
// Wallet.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "game/economy/item_types.h"
#include "game/economy/user_data.h"
#include "game/economy/wallet.h"
#include "game/host/video_id.h"

namespace game {

class UIStore;

/// Sets the text of `o`'s Text component; nothing when `o` is null or has none.
void SetObjectText(engine::SceneObject* o, const std::string& text);

class ShopItem : public engine::Component {
 public:
  /// Videos per entry in "CostVersion" become this many diamonds each; the total-videos price
  /// becomes this many diamonds per video in the variants that sell diamonds.
  static constexpr double kAdsToDiamond = 20;
  static constexpr double kAddAdsToDiamond = 5;
  static constexpr const char* kVideoId = VideoID::StoreEntry;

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
  /// The currency of a gold or diamond price.
  Currency Pays() const {
    return priceType == PriceType::Diamond ? Currency::Diamond : Currency::Gold;
  }
  bool wired_ = false;
  engine::Ref<engine::Text> priceLabel_;  // the shown price face's "PriceText", if any
};

}  // namespace game
