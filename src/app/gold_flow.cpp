/*
 * Works out amounts from successive balances, as the events pass a scene's data and no sum. Both
 * handlers first look up the scene's id in the record and ignore a scene it does not hold; one
 * then resets the stored balance, the other books the difference.
 */
#include "app/gold_flow.h"

#include <cmath>
#include <optional>

#include "engine/scene/world.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/economy/player_component.h"

namespace app {
namespace {

/// The id under which the record holds `scene`, if it does.
std::optional<std::int32_t> SceneID(const game::PlayerDataPtr& scene) {
  game::PlayerComponent* player = game::PlayerComponent::Instance();
  if (!player || !player->HasUserData() || !scene) return std::nullopt;
  for (const auto& [id, data] : player->GetUserData().playerDatas)
    if (data == scene) return id;
  return std::nullopt;
}

}  // namespace

void GoldFlow::Attach(engine::World&) {
  game::EventComponent* bus = game::EventComponent::Instance();
  if (!bus) return;
  std::weak_ptr<State> weak = state_;
  bus->RegisterEvent(game::EventID::InitScene, [this, weak](const game::PlayerDataPtr& scene) {
    if (weak.lock()) Baseline(scene);
  });
  bus->RegisterEvent(game::EventID::GoldChange, [this, weak](const game::PlayerDataPtr& scene) {
    if (weak.lock()) Change(scene);
  });
}

void GoldFlow::Baseline(const game::PlayerDataPtr& scene) {
  if (auto id = SceneID(scene)) state_->last[*id] = scene->goldNumber;
}

void GoldFlow::Change(const game::PlayerDataPtr& scene) {
  const auto id = SceneID(scene);
  if (!id) return;
  const double now = scene->goldNumber;
  // A scene seen for the first time only sets its balance. Balances 100, 130, 90 give earned 30,
  // then spent 40.
  auto [it, fresh] = state_->last.try_emplace(*id, now);
  const double delta = now - it->second;
  // Stored before the checks below, so a change that is not counted still moves the baseline.
  it->second = now;
  if (fresh || !std::isfinite(delta)) return;
  Totals& t = state_->totals[*id];
  if (delta > 0) t.earned += delta;
  if (delta < 0) t.spent -= delta;
}

GoldFlow::Totals GoldFlow::Of(std::int32_t sceneID) const {
  auto it = state_->totals.find(sceneID);
  return it == state_->totals.end() ? Totals{} : it->second;
}

}  // namespace app
