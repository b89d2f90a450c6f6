/*
 * Connects the reward data with the game in two steps. AddRewards loads the numbers, stores the
 * tables in the world's RewardConfig and puts the reward pictures into the UI library.
 * AddRewardPlay then gives a reward panel's objects their components and takes the card rewards
 * from the panel's own tables, so those must be filled before it is called.
 */
#include "content/ui/reward_ui.h"

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "content/art/art.h"
#include "content/art/reward_art.h"
#include "content/data_reader.h"
#include "content/reward_data.h"
#include "engine/fx/animation.h"
#include "engine/render/paint_ahead.h"
#include "game/play/card_box.h"
#include "game/play/card_reward.h"
#include "game/play/effects.h"

namespace content::ui {

namespace {

// The wheel and its pointer are drawn at the same size.
constexpr int kWheelSize = 520;

engine::SpritePtr Named(std::shared_ptr<engine::Texture> texture, std::string name) {
  auto sprite = engine::Sprite::FromTexture(std::move(texture));
  sprite->name = std::move(name);
  return sprite;
}

// A missing text stops the loading with an error that names the key. The reference points at the
// library's own string.
const std::string& Text(const game::UiLibrary& library, const std::string& key) {
  const std::string* text = library.FindText(key);
  if (!text) throw DataError("texts.json: the wheel needs the text \"" + key + "\"");
  return *text;
}

}  // namespace

void AddRewards(engine::World& world, game::UiLibrary& library) {
  const RewardData data = LoadRewardData();
  game::RewardConfig::Of(world).tables = data.tables;

  // The pictures are the same for every world of a run: drawn once, when first shown (or
  // painted ahead, after the first frame).
  static const std::vector<engine::SpritePtr> kFixed = [] {
    using Draw = std::function<std::shared_ptr<engine::Texture>()>;
    // One name serves both the texture and its sprite.
    auto later = [](const char* name, int w, int h, Draw draw) {
      return Named(art::WhenDrawn(name, w, h, std::move(draw)), name);
    };
    constexpr int kIcon = art::kIconSize, kRays = 256;
    return std::vector<engine::SpritePtr>{
        later("reward_pointer", kWheelSize, kWheelSize,
              [] { return art::DrawWheelPointer(kWheelSize); }),
        later("reward_card_back", art::kCardWidth, art::kCardHeight, &art::DrawCardBack),
        later("reward_card_face", art::kCardWidth, art::kCardHeight, &art::DrawCardFace),
        later("reward_level", kIcon, kIcon, &art::DrawLevelIcon),
        later("reward_rays", kRays, kRays, [] { return art::DrawRays(kRays); }),
        later("reward_carrot_gold", kIcon, kIcon, [] { return art::DrawCarrot(false); }),
        later("reward_carrot_diamond", kIcon, kIcon, [] { return art::DrawCarrot(true); }),
        later("reward_wing_gold", kIcon, kIcon, [] { return art::DrawCarrotWing(false); }),
        later("reward_wing_diamond", kIcon, kIcon, [] { return art::DrawCarrotWing(true); })};
  }();
  // The list is made once, but these two loops run on every call, because each world has its own
  // PaintAhead and each library needs its own entries.
  for (const engine::SpritePtr& s : kFixed) world.System<engine::PaintAhead>().Add(s->texture);
  for (const engine::SpritePtr& s : kFixed) library.AddSprite(s);

  std::vector<art::WheelSectorArt> sectors;
  // Index i ties together the angle, the colour and two texts: sector 0 needs
  // "reward.sectorAmount0" and "reward.sectorKind0". The colours must therefore be at least as
  // many as the sectors.
  for (std::size_t i = 0; i < data.tables.wheel.size(); ++i)
    sectors.push_back({data.tables.wheel[i].angle, data.wheelColors[i],
                       Text(library, "reward.sectorAmount" + std::to_string(i)),
                       Text(library, "reward.sectorKind" + std::to_string(i))});
  // The wheel is painted when first drawn: its panel is rarely open, and the start-up that
  // draws the first frame does not wait for its texts.
  auto wheel = art::WhenDrawn("wheel", kWheelSize, kWheelSize, [sectors = std::move(sectors)] {
    // The closure owns the sectors, as the local vector is gone when the wheel is painted.
    return art::DrawWheel(sectors, kWheelSize);
  });
  // This must come before the next line, which moves the pointer away and leaves it empty.
  world.System<engine::PaintAhead>().Add(wheel);
  library.AddSprite(Named(std::move(wheel), "reward_wheel"));
}

// Call this once per panel: only the card box is checked for an existing component, while the
// chest and the cards get new ones on each call.
void AddRewardPlay(game::UIReward& panel) {
  if (engine::SceneObject* view = panel.cardBox.Get(); view && !view->GetComponent<game::CardBox>())
    view->AddComponent<game::CardBox>();
  // The chest beside the keys: its clip rocks it and lifts it a little.
  if (engine::SceneObject* chest = panel.chest.Get()) {
    // The last key, at 1.2 s, equals the first (angle 0, size 1), so the loop has no jump. Between
    // them the chest tilts 9 degrees one way at 0.3 s and the other way at 0.9 s, growing by 8 %
    // each time.
    engine::AnimationClip rock(game::TreasuerBox::kClip, 1.2f, engine::WrapMode::kLoop);
    engine::TransformTrack& t = rock.Track();
    for (const auto& [time, angle, size] :
         {std::tuple{0.0f, 0.0f, 1.0f}, std::tuple{0.3f, 9.0f, 1.08f}, std::tuple{0.6f, 0.0f, 1.0f},
          std::tuple{0.9f, -9.0f, 1.08f}, std::tuple{1.2f, 0.0f, 1.0f}}) {
      t.euler[2].AddKey({time, angle});
      for (engine::Curve& axis : t.scale) axis.AddKey({time, size});
    }
    chest->AddComponent<engine::Animation>().AddClip(std::move(rock));
    chest->AddComponent<game::TreasuerBox>();
  }
  // The shorter list sets the limit: with five card objects and three table entries, only the
  // first three get a reward.
  for (std::size_t i = 0; i < panel.cards.size() && i < panel.tables.cards.size(); ++i) {
    engine::SceneObject* o = panel.cards[i].Get();
    // An empty slot is skipped without shifting the rest, so each card keeps the table entry of
    // its own index.
    if (!o) continue;
    auto& card = o->AddComponent<game::CardReward>();
    card.rewardType = panel.tables.cards[i].type;
    card.value = panel.tables.cards[i].value;
    card.cardSprites = panel.cardSprites;
    card.cardClip = panel.cardClip;
  }
}

}  // namespace content::ui
