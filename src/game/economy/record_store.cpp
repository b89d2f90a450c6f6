#include "game/economy/record_store.h"

#include "game/core/player_prefs_serializer.h"
#include "game/economy/user_data_codec.h"
#include "game/economy/user_data_start.h"

namespace game {

SettingsRecordStore::SettingsRecordStore(std::filesystem::path dir, engine::FileSystem& fs,
                                         Writing writing)
    : settings_(std::move(dir), fs) {
  if (writing == Writing::kInBackground && !settings_.Problem())
    writer_ = std::make_unique<engine::SettingsWriter>(settings_);
}

SettingsRecordStore::~SettingsRecordStore() = default;

std::unique_ptr<UserData> SettingsRecordStore::Load() {
  auto load = [](engine::SettingsStore& settings) -> std::unique_ptr<UserData> {
    StartRecord start = LoadUserDataForStart(settings);
    if (start.source == StartRecord::Source::kFirstRun) return nullptr;
    return std::make_unique<UserData>(std::move(start.data));
  };
  if (!writer_) return load(settings_);
  writer_->Flush();  // the record last handed over is the stored one
  return writer_->WithStore(load);
}

bool SettingsRecordStore::Save(const UserData& record) {
  if (!writer_) return PlayerPrefsSerializer::Save(settings_, kUserDataKey, record);
  writer_->Set(kUserDataKey, PlayerPrefsSerializer::Encode(record));
  return true;
}

void SettingsRecordStore::FinishWrites() {
  if (writer_) writer_->Flush();
}

std::int64_t SettingsRecordStore::FailedInBackground() const {
  return writer_ ? writer_->Outcomes().failed : 0;
}

}  // namespace game
