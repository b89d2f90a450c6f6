#pragma once
// A record store in memory, for tests: keeps deep copies, counts saves and can be told to fail
// like a full disk.

#include <memory>
#include <stdexcept>

#include "game/economy/record_store.h"

namespace game::test {

inline std::unique_ptr<UserData> DeepCopy(const UserData& record) {
  auto copy = std::make_unique<UserData>(record);
  for (auto& [id, scene] : copy->playerDatas)
    if (scene) scene = std::make_shared<PlayerData>(*scene);
  return copy;
}

class MemoryRecordStore : public RecordStore {
 public:
  std::unique_ptr<UserData> Load() override { return stored ? DeepCopy(*stored) : nullptr; }
  void Save(const UserData& record) override {
    if (failSaves) throw std::runtime_error("no space left on device");
    stored = DeepCopy(record);
    ++saves;
  }

  std::unique_ptr<UserData> stored;
  int saves = 0;
  bool failSaves = false;
};

}  // namespace game::test
