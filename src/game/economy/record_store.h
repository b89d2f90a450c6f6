#pragma once
// Where PlayerComponent keeps the record between runs. The game's store writes the record
// through the save store under the key "UserData"; tests plug in their own.

#include <memory>

#include "game/economy/user_data.h"

namespace game {

class RecordStore {
 public:
  virtual ~RecordStore() = default;
  /// The stored record, or null when there is none (a first run).
  virtual std::unique_ptr<UserData> Load() = 0;
  /// Replaces the stored record. Throws on failure; the previous stored record stays intact.
  virtual void Save(const UserData& record) = 0;
};

}  // namespace game
