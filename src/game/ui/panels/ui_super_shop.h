#pragma once
// UISuperShop: the paid shop. Diamond packs are paid with money through the host's payment
// (product id = the offer's 1-based position; one pack with multi 1 may be bought once a day),
// gold packs are paid with diamonds and worth hours of the current income, and the night
// manager ("7") raises the offline cap to 8 hours once.
//
// SuperShopItem: one offer, built at start-up from a template per kind: the diamond offers are
// the host bridge's list (data/super_shop.json), the gold offers the panel's `goldOffers`.
// A delivered order of an earlier run grants through the same GetDiamond as a purchase
// (the panel installs it as SDKManager::orderGrant).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "game/economy/user_data.h"
#include "game/ui/balance_display.h"
#include "game/ui/ui_base.h"

namespace game {

enum class SuperItemType { Diamond = 0, Gold = 1 };

/// A gold pack: `price` diamonds for `value` hours of the current income.
struct GoldOffer {
  float price = 0;
  float value = 0;
};

class UISuperShop;

class SuperShopItem : public engine::Component {
 public:
  float price = 0;
  float value = 0;
  std::int32_t multi = 1;
  game::SuperItemType SuperItemType = game::SuperItemType::Diamond;
  engine::Ref<engine::Image> iconImage, desImage, leftImage, rightImage, btnImage;
  engine::Ref<engine::Text> priText;
  engine::Ref<engine::Button> buyButton;

  /// The offer's position in its parent.
  std::int32_t index = 0;
  engine::Ref<UISuperShop> shop;

  bool IsLimited() const { return SuperItemType == game::SuperItemType::Diamond && multi == 1; }
  /// Sets the pictures and the price label, wires the buy button.
  void Init();
  void BuyItem();
  /// Grants the diamond pack (a purchase or a delivered order).
  void GetDiamond();
  /// Pays the gold pack's diamonds and grants its gold.
  void GetGold();
  /// The limited counter: "0  1" once bought, else "1  1".
  void RefreshCounter();
  /// Whether a tap buys now: a gold pack whose diamonds the balance covers, a diamond pack (paid
  /// through the host) unless it is the limited one already bought today.
  bool CanBuy() const;
  /// The buy button's face by CanBuy (green, or grey).
  void ShowPriceFace();

 protected:
  void OnEnable() override;
};

class UISuperShop : public UIBase {
 public:
  static constexpr std::int32_t kNightHours = 8;
  static constexpr const char* kNightProductId = "7";

  engine::Ref<engine::Button> nightButton, closeButton;
  engine::Ref<engine::SceneObject> diamondContent, goldContent, nightMgr;
  BalanceBar balance;
  engine::Ref<engine::Text> nightPriceText;
  std::vector<engine::SpritePtr> diamondIcon, diamondDesImages, diamondLeftImage, diamondRightImage,
      goldIcons, goldDesImages;
  engine::TemplatePtr diamondCell, goldCell;
  /// The offers' buy buttons: green while the offer can be bought, grey while not.
  PriceFace priceFace;

  /// Scene data set by content before start-up.
  std::vector<GoldOffer> goldOffers;
  float nightPrice = 0;

  struct Texts {
    std::string diamondAmount, goldAmount, paySuccess, payFail, limitLeft, limitGone;
  } texts;

  void Bind(Binder& b) override;
  void OnInit() override;
  void OnShow(const UiArg& arg = {}) override;
  void OnClose() override;

  void InitScene(const PlayerDataPtr& playerData);
  void DiamondChange(UserData& userData);
  void BuyNigthMgr();

  const std::vector<engine::Ref<SuperShopItem>>& DiamondItems() const { return diamondItems_; }
  const std::vector<engine::Ref<SuperShopItem>>& GoldItems() const { return goldItems_; }

 private:
  void BuildOffers();
  SuperShopItem& AddItem(const engine::TemplatePtr& cell, engine::SceneObject& parent, int index);

  std::vector<engine::Ref<SuperShopItem>> diamondItems_, goldItems_;
};

}  // namespace game
