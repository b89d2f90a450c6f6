#pragma once
// The displays every panel with a top bar shares: the balance bar (gold, the diamond balance as
// a whole number, and the gold multiple as digit images) of the main screen, the store and the
// super shop, and the price faces. A multiple of 1000 or more shows all its digits, with images
// added beside the last one as needed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace game {

class Binder;
class PlayerData;
class UserData;

/// Pauses (or resumes) every tween of the knife holder of `world`'s station: the shops stop the
/// knife while they are open.
void PauseKnife(engine::World& world, bool paused);

/// The gold of a scene on a balance text (MathHelper::ToGoldUnitStr); nothing for nulls.
void ShowGold(engine::Text* text, const std::shared_ptr<PlayerData>& scene);
/// The diamond balance on a balance text (DiamondText).
void ShowDiamonds(engine::Text* text, const UserData& record);

/// The diamond balance as shown: the fraction dropped ("12" for 12.9); "∞"/"NaN" as the gold
/// display shows them.
std::string DiamondText(float diamonds);

/// The face of a price button: its picture and its price label's outline, one pair while the
/// player can pay and one while not (green and grey). A panel reads them from its layout's
/// fields "priceSprites" ([0] can pay, [1] cannot), "affordableOutline" and
/// "unaffordableOutline".
class PriceFace {
 public:
  void Bind(Binder& b);
  /// Puts the face for `canPay` on `button` and `label` (either may be null); writes only what
  /// differs, so it may run on every balance change.
  void Show(engine::Image* button, engine::Text* label, bool canPay) const;
  const engine::SpritePtr& Sprite(bool canPay) const { return canPay ? canPay_ : cannotPay_; }
  engine::vec4 Outline(bool canPay) const { return canPay ? canPayOutline_ : cannotPayOutline_; }

 private:
  engine::SpritePtr canPay_, cannotPay_;
  engine::vec4 canPayOutline_{0.0f, 0.0f, 0.0f, 1.0f}, cannotPayOutline_{0.0f, 0.0f, 0.0f, 1.0f};
};

/// A paying button that keeps the face it was laid out with while the player can pay and takes
/// a PriceFace's "cannot pay" face while not. It stays tappable either way: a tap that cannot
/// pay is told the shortage by the panel.
class PayButtonFace {
 public:
  /// `image` and `label` (either may be null) as they are now are the "can pay" face.
  void Bind(engine::Image* image, engine::Text* label, const PriceFace& faces);
  /// Writes only what differs, so it may run on every balance change.
  void Show(bool canPay) const;

 private:
  engine::Ref<engine::Image> image_;
  engine::Ref<engine::Text> label_;
  engine::SpritePtr own_, grey_;
  engine::vec4 ownOutline_{0.0f}, greyOutline_{0.0f};
};

class DigitRow {
 public:
  /// `images`: the row's digit images, most significant first (at least one); `sprites`: the
  /// pictures of 0 … 9.
  void Bind(std::vector<engine::Ref<engine::Image>> images, std::vector<engine::SpritePtr> sprites);
  /// Shows `value` (negative shows 0): one image per digit, the first always shown, the rest
  /// hidden.
  void Show(std::int64_t value);
  /// The images in use, most significant first.
  const std::vector<engine::Ref<engine::Image>>& Images() const { return images_; }

 private:
  engine::Image& ImageAt(std::size_t index);

  std::vector<engine::Ref<engine::Image>> images_;
  std::vector<engine::SpritePtr> sprites_;
};

/// The balance bar: the current scene's gold, the diamonds and the gold multiple's digits. Bind
/// takes its children ("GoldText", "DiamondText", "GoldMultiImage1" … "3") and the digit faces
/// (field "goldMultiSprites"); from Subscribe on its own listeners keep it current ("InitScene",
/// "GoldChange", "DiamondChange", "GoldMultipleChange"), so a panel adds to those events only
/// what it does besides showing the balance.
class BalanceBar {
 public:
  engine::Ref<engine::Text> goldText, diamondText;
  /// Who puts the gold on goldText: when set (the main screen's counter, which counts up to a
  /// grant) the bar hands it every gold it would show; otherwise the bar writes it at once.
  std::function<void(const std::shared_ptr<PlayerData>& scene)> showGold;

  void Bind(Binder& b);
  /// Registers the listeners on the world's bus; they do nothing once `owner` (the panel that
  /// holds the bar) is destroyed.
  void Subscribe(engine::Component& owner);

  void ShowGold(const std::shared_ptr<PlayerData>& scene);
  void ShowDiamonds(const UserData& record);
  void ShowMultiple(const std::shared_ptr<PlayerData>& scene);

  const DigitRow& Digits() const { return digits_; }

 private:
  DigitRow digits_;
};

}  // namespace game
