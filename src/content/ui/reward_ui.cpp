#include "content/ui/reward_ui.h"

#include <memory>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/art/reward_art.h"
#include "content/data_reader.h"
#include "content/reward_data.h"
#include "engine/render/paint_ahead.h"

namespace content::ui {

namespace {

constexpr int kWheelSize = 520;

engine::SpritePtr Named(std::shared_ptr<engine::Texture> texture, std::string name) {
  auto sprite = engine::Sprite::FromTexture(std::move(texture));
  sprite->name = std::move(name);
  return sprite;
}

const std::string& Text(const game::UiLibrary& library, const std::string& key) {
  const std::string* text = library.FindText(key);
  if (!text) throw DataError("texts.json: the wheel needs the text \"" + key + "\"");
  return *text;
}

}  // namespace

void AddRewards(engine::World& world, game::UiLibrary& library) {
  const RewardData data = LoadRewardData();
  game::RewardConfig::Of(world).tables = data.tables;

  // The pictures are the same for every world of a run: drawn once.
  static const std::vector<engine::SpritePtr> kFixed = [] {
    return std::vector<engine::SpritePtr>{
        Named(art::DrawWheelPointer(kWheelSize), "reward_pointer"),
        Named(art::DrawCardBack(), "reward_card_back"),
        Named(art::DrawCardFace(), "reward_card_face"),
        Named(art::DrawLevelIcon(), "reward_level"),
        Named(art::DrawRays(256), "reward_rays"),
        Named(art::DrawCarrot(false), "reward_carrot_gold"),
        Named(art::DrawCarrot(true), "reward_carrot_diamond"),
        Named(art::DrawCarrotWing(false), "reward_wing_gold"),
        Named(art::DrawCarrotWing(true), "reward_wing_diamond")};
  }();
  for (const engine::SpritePtr& s : kFixed) library.AddSprite(s);

  std::vector<art::WheelSectorArt> sectors;
  for (std::size_t i = 0; i < data.tables.wheel.size(); ++i)
    sectors.push_back({data.tables.wheel[i].angle, data.wheelColors[i],
                       Text(library, "reward.sectorAmount" + std::to_string(i)),
                       Text(library, "reward.sectorKind" + std::to_string(i))});
  // The wheel is painted when first drawn: its panel is rarely open, and the start-up that
  // draws the first frame does not wait for its texts.
  auto wheel = art::WhenShown("wheel", kWheelSize, kWheelSize, [sectors = std::move(sectors)] {
    return art::DrawWheel(sectors, kWheelSize);
  });
  world.System<engine::PaintAhead>().Add(wheel);
  library.AddSprite(Named(std::move(wheel), "reward_wheel"));
}

}  // namespace content::ui
