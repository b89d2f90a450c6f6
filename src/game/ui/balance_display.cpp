#include "game/ui/balance_display.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "game/core/math_helper.h"
#include "game/economy/user_data.h"
#include "game/play/game_scene.h"
#include "game/ui/binder.h"

namespace game {

void PauseKnife(bool paused) {
  GameScene* scene = GameScene::Instance();
  PlayerScene* station = scene ? scene->CurrentScene.Get() : nullptr;
  engine::SceneObject* knife = station ? station->curKnife.Get() : nullptr;
  if (!knife) return;
  auto& tweens = knife->GetWorld().System<engine::TweenSystem>();
  if (paused)
    tweens.PauseAll(*knife);
  else
    tweens.ResumeAll(*knife);
}

void ShowGold(engine::Text* text, const std::shared_ptr<PlayerData>& scene) {
  if (text && scene) text->SetText(MathHelper::ToGoldUnitStr(scene->goldNumber));
}

void ShowDiamonds(engine::Text* text, const UserData& record) {
  if (text) text->SetText(DiamondText(record.DiamondNumber()));
}

std::string DiamondText(float diamonds) {
  if (std::isnan(diamonds)) return "NaN";
  if (std::isinf(diamonds)) return diamonds > 0 ? "∞" : "-∞";
  return fmt::format("{:.0f}", std::trunc(static_cast<double>(diamonds)));
}

void PriceFace::Bind(Binder& b) {
  const std::vector<engine::SpritePtr> sprites = b.Sprites("priceSprites", 2);  // always two
  canPay_ = sprites[0];
  cannotPay_ = sprites[1];
  canPayOutline_ = b.Color("affordableOutline");
  cannotPayOutline_ = b.Color("unaffordableOutline");
}

void PriceFace::Show(engine::Image* button, engine::Text* label, bool canPay) const {
  const engine::SpritePtr& sprite = Sprite(canPay);
  if (button && sprite && button->sprite != sprite) button->sprite = sprite;
  if (label) label->outlineColor = canPay ? canPayOutline_ : cannotPayOutline_;
}

void PayButtonFace::Bind(engine::Image* image, engine::Text* label, const PriceFace& faces) {
  image_ = image;
  label_ = label;
  own_ = image ? image->sprite : nullptr;
  grey_ = faces.Sprite(false);
  ownOutline_ = label ? label->outlineColor : engine::vec4(0.0f);
  greyOutline_ = faces.Outline(false);
}

void PayButtonFace::Show(bool canPay) const {
  if (engine::Image* image = image_.Get()) {
    const engine::SpritePtr& sprite = canPay ? own_ : grey_;
    if (sprite && image->sprite != sprite) image->sprite = sprite;
  }
  if (engine::Text* label = label_.Get()) label->outlineColor = canPay ? ownOutline_ : greyOutline_;
}

void DigitRow::Bind(std::vector<engine::Ref<engine::Image>> images,
                    std::vector<engine::SpritePtr> sprites) {
  images_ = std::move(images);
  sprites_ = std::move(sprites);
}

engine::Image& DigitRow::ImageAt(std::size_t index) {
  // Images past the bound ones are copies of the last, added beside it.
  while (images_.size() <= index) {
    engine::Image* last = images_.back().Get();
    engine::SceneObject& proto = last->Owner();
    engine::SceneObject& copy = proto.GetWorld().CreateObject(
        proto.Name().substr(0, proto.Name().find_last_not_of("0123456789") + 1) +
            std::to_string(images_.size() + 1),
        proto.Parent() ? &proto.Parent()->GetTransform() : nullptr);
    const auto* prt = proto.GetComponent<engine::RectTransform>();
    auto& rt = copy.AddComponent<engine::RectTransform>();
    if (prt) {
      rt.anchorMin = prt->anchorMin;
      rt.anchorMax = prt->anchorMax;
      rt.pivot = prt->pivot;
      rt.sizeDelta = prt->sizeDelta;
    }
    auto& img = copy.AddComponent<engine::Image>();
    img.color = last->color;
    img.raycastTarget = last->raycastTarget;
    images_.emplace_back(img);
  }
  return *images_[index].Get();
}

void DigitRow::Show(std::int64_t value) {
  if (images_.empty() || !images_.back()) return;
  const std::string digits = std::to_string(std::max<std::int64_t>(0, value));
  for (std::size_t i = 0; i < std::max(digits.size(), images_.size()); ++i) {
    if (i >= digits.size()) {
      if (engine::Image* img = images_[i].Get()) img->Owner().SetActive(false);
      continue;
    }
    engine::Image& img = ImageAt(i);
    const auto d = static_cast<std::size_t>(digits[i] - '0');
    if (d < sprites_.size()) img.sprite = sprites_[d];
    img.Owner().SetActive(true);
  }
}

}  // namespace game
