#include "game/economy/record_store.h"

#include "game/economy/user_data_start.h"

namespace game {

std::unique_ptr<UserData> SettingsRecordStore::Load() {
  StartRecord start = LoadUserDataForStart(settings_);
  if (start.source == StartRecord::Source::kFirstRun) return nullptr;
  return std::make_unique<UserData>(std::move(start.data));
}

bool SettingsRecordStore::Save(const UserData& record) { return StoreRecord(settings_, record); }

}  // namespace game
