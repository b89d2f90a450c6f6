#pragma once
// The displays every panel with a top bar shares: the diamond balance as a whole number, and
// the gold multiple as digit images. The main screen, the store and the super shop show the
// multiple the same way; a multiple of 1000 or more shows all its digits, with images added
// beside the last one as needed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ui.h"

namespace game {

class PlayerData;
class UserData;

/// Pauses (or resumes) every tween of the current station's knife holder: the shops stop the
/// knife while they are open.
void PauseKnife(bool paused);

/// The gold of a scene on a balance text (MathHelper::ToGoldUnitStr); nothing for nulls.
void ShowGold(engine::Text* text, const std::shared_ptr<PlayerData>& scene);
/// The diamond balance on a balance text (DiamondText).
void ShowDiamonds(engine::Text* text, const UserData& record);

/// The diamond balance as shown: the fraction dropped ("12" for 12.9); "∞"/"NaN" as the gold
/// display shows them.
std::string DiamondText(float diamonds);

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

}  // namespace game
