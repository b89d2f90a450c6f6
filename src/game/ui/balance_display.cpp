/*
 * Writes balances, price faces and digit images to UI objects, and keeps a balance bar current
 * through bus events. BalanceBar::Bind finds the texts and digit images, then Subscribe registers
 * listeners that pass each changed scene or record to the matching Show method. The gold and
 * diamond methods end in the free functions of the same name, and the multiple goes to DigitRow,
 * which adds images when a number outgrows the row. PriceFace holds the two faces read from the
 * layout, and PayButtonFace copies the "cannot pay" one from it, so the PriceFace must be bound
 * first.
 */
#include "game/ui/balance_display.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <fmt/format.h>

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/math_helper.h"
#include "game/economy/player_component.h"
#include "game/economy/user_data.h"
#include "game/play/game_scene.h"
#include "game/ui/binder.h"
#include "game/ui/game_context.h"

namespace game {

// Follows scene, station and knife in turn and does nothing if one of them is absent. It acts on
// all tweens of the knife object, so resuming also restarts tweens that were paused for another
// reason.
void PauseKnife(engine::World& world, bool paused) {
  GameScene* scene = GameScene::In(world);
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
  // Truncated before formatting because "{:.0f}" rounds: 12.9 would otherwise show as 13. NaN and
  // infinity are handled above, so their text does not depend on the formatter.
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
  // A null sprite leaves the button's present picture in place.
  if (button && sprite && button->sprite != sprite) button->sprite = sprite;
  if (label) label->outlineColor = canPay ? canPayOutline_ : cannotPayOutline_;
}

// Takes the button's present look as its "can pay" face, so it must run before Show(false) has
// ever changed the button; otherwise the grey face would be stored as its own.
void PayButtonFace::Bind(engine::Image* image, engine::Text* label, const PriceFace& faces) {
  image_ = image;
  label_ = label;
  own_ = image ? image->sprite : nullptr;
  grey_ = faces.Sprite(false);
  ownOutline_ = label ? label->outlineColor : engine::vec4(0.0f);
  greyOutline_ = faces.Outline(false);
}

void PayButtonFace::Show(bool canPay) const {
  // The references are looked up on each call, so an image or label destroyed since Bind is
  // skipped.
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

// Grows the row until `index` exists. The last image must be alive, which Show checks before it
// calls this.
engine::Image& DigitRow::ImageAt(std::size_t index) {
  // Images past the bound ones are copies of the last, added beside it.
  while (images_.size() <= index) {
    engine::Image* last = images_.back().Get();
    engine::SceneObject& proto = last->Owner();
    // The new name drops the trailing digits and appends the new position: with three images,
    // "GoldMultiImage3" leads to "GoldMultiImage4".
    engine::SceneObject& copy = proto.GetWorld().CreateObject(
        proto.Name().substr(0, proto.Name().find_last_not_of("0123456789") + 1) +
            std::to_string(images_.size() + 1),
        proto.Parent() ? &proto.Parent()->GetTransform() : nullptr);
    const auto* prt = proto.GetComponent<engine::UiRect>();
    auto& rt = copy.AddComponent<engine::UiRect>();
    if (prt) {
      rt.anchorMin = prt->anchorMin;
      rt.anchorMax = prt->anchorMax;
      rt.pivot = prt->pivot;
      rt.sizeDelta = prt->sizeDelta;
    }
    auto& img = copy.AddComponent<engine::Image>();
    // The sprite is not copied, since Show picks it from the digit right after.
    img.color = last->color;
    img.raycastTarget = last->raycastTarget;
    // The copy becomes the last image and so the model for the next one, if more are needed.
    images_.emplace_back(img);
  }
  return *images_[index].Get();
}

void DigitRow::Show(std::int64_t value) {
  if (images_.empty() || !images_.back()) return;
  // Negative values become 0, so there is at least one digit and the first image stays visible.
  const std::string digits = std::to_string(std::max<std::int64_t>(0, value));
  // Runs over the longer of the two. For 25 on three images, the first two show 2 and 5 and the
  // third is hidden; for 1000, index 3 makes ImageAt add a fourth.
  for (std::size_t i = 0; i < std::max(digits.size(), images_.size()); ++i) {
    if (i >= digits.size()) {
      if (engine::Image* img = images_[i].Get()) img->Owner().SetActive(false);
      continue;
    }
    engine::Image& img = ImageAt(i);
    const auto d = static_cast<std::size_t>(digits[i] - '0');
    // A digit without a sprite keeps the image's previous picture.
    if (d < sprites_.size()) img.sprite = sprites_[d];
    img.Owner().SetActive(true);
  }
}

void BalanceBar::Bind(Binder& b) {
  goldText = b.Get<engine::Text>("GoldText");
  diamondText = b.Get<engine::Text>("DiamondText");
  std::vector<engine::Ref<engine::Image>> images;
  // Listed from the most significant digit on, the order DigitRow fills them in.
  for (const char* name : {"GoldMultiImage1", "GoldMultiImage2", "GoldMultiImage3"})
    images.push_back(b.Get<engine::Image>(name));
  digits_.Bind(std::move(images), b.Sprites("goldMultiSprites", 10));
}

void BalanceBar::Subscribe(engine::Component& owner) {
  EventComponent* const bus = &GameContext::Of(owner.GetWorld()).Bus();
  // The listeners capture a plain `this`, and the bar lives inside its owner. Each one therefore
  // tests `alive` before touching the bar.
  const engine::Ref<engine::Component> alive(&owner);
  // A new scene changes gold and multiple together. The event carries no record, so the diamonds
  // are read from the context.
  bus->RegisterEvent(EventID::InitScene, [this, alive](const PlayerDataPtr& scene) {
    if (!alive) return;
    ShowGold(scene);
    ShowDiamonds(GameContext::Of(alive->GetWorld()).Record());
    ShowMultiple(scene);
  });
  bus->RegisterEvent(EventID::GoldChange, [this, alive](const PlayerDataPtr& scene) {
    if (alive) ShowGold(scene);
  });
  bus->RegisterEvent(EventID::DiamondChange, [this, alive](UserData& record) {
    if (alive) ShowDiamonds(record);
  });
  bus->RegisterEvent(EventID::GoldMultipleChange, [this, alive](const PlayerDataPtr& scene) {
    if (alive) ShowMultiple(scene);
  });
}

void BalanceBar::ShowGold(const std::shared_ptr<PlayerData>& scene) {
  // When showGold is set it replaces the direct write entirely, and it is never handed a null
  // scene.
  if (showGold) {
    if (scene) showGold(scene);
    return;
  }
  // The qualifier is needed because the member ShowGold hides the free function.
  game::ShowGold(goldText.Get(), scene);
}

void BalanceBar::ShowDiamonds(const UserData& record) {
  game::ShowDiamonds(diamondText.Get(), record);
}

void BalanceBar::ShowMultiple(const std::shared_ptr<PlayerData>& scene) {
  if (scene) digits_.Show(scene->goldMultiple);
}

}  // namespace game
