#pragma once
// A root object with the bus, the scheduler and an initialised player component over an
// in-memory record store, plus a recorder of the events the ledger sends.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "game/core/event_component.h"
#include "game/core/task_component.h"
#include "game/economy/memory_record_store.h"
#include "game/economy/player_component.h"

namespace game::test {

/// One send as a listener saw it: the name and a copy of the state at that moment.
struct Seen {
  std::string name;
  bool gameWide = false;  // sent with the UserData rather than a PlayerDataPtr
  PlayerData scene;       // the scene state sent (scene events)
  PlayerDataPtr scenePtr;
  UserData record;  // game-wide values at the send (game-wide events)
};

class EventRecorder {
 public:
  EventRecorder(EventComponent& bus, const std::vector<std::string_view>& names) {
    for (std::string_view n : names) {
      std::string name(n);
      bus.RegisterEvent(n, [this, name](PlayerDataPtr& pd) {
        seen.push_back({name, false, *pd, pd, {}});
      });
      bus.RegisterEvent(n, [this, name](UserData& ud) {
        seen.push_back({name, true, {}, {}, ud});
      });
    }
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Seen& s : seen) out.push_back(s.name);
    return out;
  }
  std::vector<Seen> seen;
};

/// Every event name the player component sends.
inline const std::vector<std::string_view> kLedgerEvents = {"GoldChange",
                                                            "SliceProhitLvChange",
                                                            "AutoProhitLvChange",
                                                            "DiamondChange",
                                                            "GoldMultipleChange",
                                                            "BoxNumberChange",
                                                            "FruitsChange",
                                                            "KnifesChange",
                                                            "BoardsChange",
                                                            "ChangeSliceNumber",
                                                            "ChangeSliceFruitNumber",
                                                            "ChangePerfactSliceNumber",
                                                            "InitScene",
                                                            "TransLifeLvChange",
                                                            "ChangeLimitSceneOpen",
                                                            "AutoProhit",
                                                            "SceneLeave"};

class PlayerFixture : public ::testing::Test {
 protected:
  PlayerFixture() {
    world.GetClock().SetFixed(engine::DateTime::FromCivil(2026, 3, 10, 12, 0, 0));
    global = &world.CreateObject("Global");
    bus = &global->AddComponent<EventComponent>();
    tasks = &global->AddComponent<TaskComponent>();
    player = &global->AddComponent<PlayerComponent>();
    store = std::make_shared<MemoryRecordStore>();
    player->SetRecordStore(store);
  }

  void Init() { player->Init(); }
  UserData& Record() { return player->GetUserData(); }
  PlayerData& Scene(int id) { return Record()[id]; }
  /// Runs frames of 1/60 s for `seconds` of game time.
  void Run(double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) world.Frame(1.0f / 60.0f);
  }

  engine::World world;
  engine::SceneObject* global = nullptr;
  EventComponent* bus = nullptr;
  TaskComponent* tasks = nullptr;
  PlayerComponent* player = nullptr;
  std::shared_ptr<MemoryRecordStore> store;
};

}  // namespace game::test
