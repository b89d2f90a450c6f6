#pragma once
// The gold that flows into and out of each play scene during a run, for the headless summary:
// every "GoldChange" that raises a scene's balance counts as earned, every one that lowers it as
// spent. A scene's fresh state ("InitScene": a reincarnation, a scene switch) only moves the
// baseline. Amounts that are not finite are not counted.

#include <cstdint>
#include <map>
#include <memory>

#include "game/economy/user_data.h"

namespace engine {
class World;
}

namespace app {

class GoldFlow {
 public:
  struct Totals {
    double earned = 0;
    double spent = 0;
  };
  /// Listens on the world's bus. The GoldFlow must outlive the world (the bus holds it).
  void Attach(engine::World& world);
  /// Zero for a scene that saw no change.
  Totals Of(std::int32_t sceneID) const;

 private:
  struct State {
    std::map<std::int32_t, Totals> totals;
    std::map<std::int32_t, double> last;
  };
  void Baseline(const game::PlayerDataPtr& scene);
  void Change(const game::PlayerDataPtr& scene);

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace app
