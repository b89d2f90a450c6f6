#pragma once
// What a headless run lived through of the game's progression, for its summary: the calendar
// it ran on, the reincarnations per scene, the limited scene (unlocked, joined, entered, left,
// closed) and the missions reached there. It only listens; it changes nothing.

#include <cstdint>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/clock.h"

namespace engine {
class World;
}

namespace app {

class ProgressLog {
 public:
  /// Listens on the game's bus from now on (after the root object is built).
  void Attach(engine::World& world);
  /// {"calendar":{"start","end"},"reincarnations":{"0":n,"1":n},"limited_scene":{…}}
  nlohmann::json Summary(engine::World& world) const;

 private:
  engine::DateTime start_;
  std::map<std::int32_t, int> reincarnations_;
  std::vector<std::int32_t> missions_;  // limited-scene levels reached that complete a mission
  int entered_ = 0;
  int returned_ = 0;
  bool sawOpen_ = false;
  bool closed_ = false;
  std::int32_t scene_ = 0;
};

}  // namespace app
