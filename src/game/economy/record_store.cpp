/*
 * Carries the record to and from the settings store by one of two routes, fixed in the
 * constructor. While writer_ is null, Load and Save work on settings_ directly; with a writer,
 * Save queues encoded text and Load drains that queue before it reads through WithStore. A refusal
 * that comes after Save has returned shows up only in the writer's failure count.
 */
#include "game/economy/record_store.h"

#include "game/economy/user_data_start.h"

namespace game {

SettingsRecordStore::SettingsRecordStore(std::filesystem::path dir, engine::FileSystem& fs,
                                         Writing writing, engine::SettingsStore::Access access)
    : settings_(std::move(dir), fs, access) {
  // Inspecting, or a store with a problem, gets no writer even for kInBackground, so Save goes to
  // StoreRecord and returns its answer.
  if (writing == Writing::kInBackground && access == engine::SettingsStore::Access::kWrite &&
      !settings_.Problem())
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
  if (!writer_) return StoreRecord(settings_, record);
  std::optional<std::string> text = StoredText(record);
  if (!text) return false;
  writer_->Set(kUserDataKey, std::move(*text));
  return true;
}

void SettingsRecordStore::FinishWrites() {
  if (writer_) writer_->Flush();
}

std::int64_t SettingsRecordStore::FailedInBackground() const {
  return writer_ ? writer_->Outcomes().failed : 0;
}

}  // namespace game
