#pragma once
// A record store in memory, for tests: keeps deep copies, counts saves and can be told to fail
// like a full disk.

#include <memory>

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
  bool Save(const UserData& record) override {
    if (failSaves) return false;
    stored = DeepCopy(record);
    ++saves;
    return true;
  }

  std::unique_ptr<UserData> stored;
  int saves = 0;
  bool failSaves = false;
};

}  // namespace game::test
