/*
 * Keeps the balances, collection counts and slice counters on display, switches the two sound
 * sources, and moves the save through the clipboard as text. The displays are driven by events
 * registered in OnInit, with InitScene redrawing them all at once, so showing the panel needs no
 * refresh. An import takes two steps that share pending_: ImportSave decodes and stores a record,
 * and ConfirmImport hands it to the player component. Cancelling or closing the panel in between
 * discards it.
 */
#include "game/ui/panels/ui_setting.h"

#include <fmt/format.h>

#include "engine/platform/clipboard.h"
#include "engine/platform/log.h"
#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/math_helper.h"
#include "game/core/nrbf/base64.h"
#include "game/core/player_prefs_serializer.h"
#include "game/economy/player_component.h"
#include "game/economy/toast.h"
#include "game/economy/user_data_codec.h"
#include "game/play/scene_helper.h"
#include "game/ui/balance_display.h"
#include "game/ui/game_context.h"

namespace game {

void UISetting::Bind(Binder& b) {
  audioButton = b.Get<engine::Button>("AudioButton");
  musicButton = b.Get<engine::Button>("MusicButton");
  closeButton = b.Get<engine::Button>("CloseButton");
  audioHnad = b.Get<engine::Image>("AudioHnad");
  musicHnad = b.Get<engine::Image>("MusicHnad");
  onSprite = b.Sprite("switch_on");
  offSprite = b.Sprite("switch_off");
  goldText = b.Get<engine::Text>("GoldText");
  diamondText = b.Get<engine::Text>("DiamondText");
  fruitNumSlider = b.Get<engine::Image>("FruitNumSlider");
  knifeNumSlider = b.Get<engine::Image>("KnifeNumSlider");
  boardNumSlider = b.Get<engine::Image>("BoardNumSlider");
  fruitNumText = b.Get<engine::Text>("FruitNumText");
  knifeNumText = b.Get<engine::Text>("KnifeNumText");
  boardNumText = b.Get<engine::Text>("BoardNumText");
  sliceNumText = b.Get<engine::Text>("SliceNumText");
  sliceFruitNumText = b.Get<engine::Text>("SliceFruitNumText");
  slicePerfectText = b.Get<engine::Text>("SlicePerfectText");
  exportButton = b.Get<engine::Button>("ExportButton");
  importButton = b.Get<engine::Button>("ImportButton");
  confirmImport = b.Object("ConfirmImport");
  confirmOk = b.Get<engine::Button>("ConfirmImport/Card/OkButton");
  confirmCancel = b.Get<engine::Button>("ConfirmImport/Card/CancelButton");
  texts.exported = b.Text("setting.exported");
  texts.exportFail = b.Text("setting.exportFail");
  texts.importBad = b.Text("setting.importBad");
  texts.imported = b.Text("setting.imported");
  texts.importFail = b.Text("setting.importFail");
}

void UISetting::OnInit() {
  UIBase::OnInit();
  // The confirmation starts hidden; only a successfully decoded import opens it.
  SetActive(confirmImport.Get(), false);
  OnClick(closeButton.Get(), &UISetting::OnClose);
  OnClick(audioButton.Get(), &UISetting::SwitchAudio);
  OnClick(musicButton.Get(), &UISetting::SwitchMusic);
  OnClick(exportButton.Get(), &UISetting::ExportSave);
  OnClick(importButton.Get(), &UISetting::ImportSave);
  OnClick(confirmOk.Get(), &UISetting::ConfirmImport);
  OnClick(confirmCancel.Get(), &UISetting::CancelImport);
  EventComponent* bus = &GameContext::Of(GetWorld()).Bus();
  // Handlers taking PlayerDataPtr show data of a scene, those taking UserData show values of the
  // whole record.
  bus->RegisterEvent(EventID::InitScene, this, &UISetting::InitScene);
  bus->RegisterEvent(EventID::GoldChange, this, &UISetting::GoldChange);
  bus->RegisterEvent(EventID::DiamondChange, this, &UISetting::DiamondChange);
  bus->RegisterEvent(EventID::FruitsChange, this, &UISetting::FruitsChange);
  bus->RegisterEvent(EventID::KnifesChange, this, &UISetting::KnifeChange);
  bus->RegisterEvent(EventID::BoardsChange, this, &UISetting::BoardChange);
  bus->RegisterEvent(EventID::ChangeSliceNum, this, &UISetting::SliceNumChange);
  bus->RegisterEvent(EventID::ChangeSliceFruitNum, this, &UISetting::SliceFruitNumChange);
  bus->RegisterEvent(EventID::ChangePerfectSliceNum, this, &UISetting::SlicePerfectNumChange);
}

void UISetting::OnShow(const UiArg&) { PopIn(); }

// Closing counts as cancelling, so a reopened panel does not offer a record read from the
// clipboard earlier.
void UISetting::OnClose() {
  CancelImport();
  DropOut();
}

// Calls the same handlers the single events use, so a full redraw and a single change cannot
// differ in format. Gold and the owned lists come from the given scene data; diamonds and the
// counters come from the live record.
void UISetting::InitScene(const PlayerDataPtr& playerData) {
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  UserData& record = player->GetUserData();
  GoldChange(playerData);
  FruitsChange(playerData);
  KnifeChange(playerData);
  BoardChange(playerData);
  DiamondChange(record);
  SliceNumChange(record);
  SliceFruitNumChange(record);
  SlicePerfectNumChange(record);
}

void UISetting::GoldChange(const PlayerDataPtr& playerData) {
  ShowGold(goldText.Get(), playerData);
}

void UISetting::DiamondChange(UserData& userData) { ShowDiamonds(diamondText.Get(), userData); }

// The skipped entry is taken off both sides. With 4 owned of 11 and skipFirst set, the count is 3
// against 10 and the bar fills to 0.3.
void UISetting::ShowOwned(engine::Text* text, engine::Image* bar, std::size_t owned,
                          std::size_t total, bool skipFirst) {
  const int skip = skipFirst ? 1 : 0;
  // Converted to a signed type before subtracting, because an unsigned 0 minus 1 would wrap to a
  // huge count.
  const int count = static_cast<int>(owned) - skip;
  const float of = static_cast<float>(total) - static_cast<float>(skip);
  if (text) text->SetText(fmt::format("{}/{}", count, of));
  // The total can be 0, or -1 when an empty list has its first entry skipped; the test then gives
  // an empty bar instead of a division by zero or a meaningless ratio.
  if (bar) bar->SetFillAmount(of > 0 ? static_cast<float>(count) / of : 0.0f);
}

namespace {
// Without a catalogue the size is 0, which ShowOwned turns into an empty bar.
std::size_t ListSize(engine::World& world, ShopType kind) {
  const Catalogue* catalogue = SceneHelper::CatalogueOf(world);
  return catalogue ? catalogue->List(kind).size() : 0;
}
}  // namespace

// Null data leaves the last shown count in place; the knife and board handlers do the same.
void UISetting::FruitsChange(const PlayerDataPtr& playerData) {
  if (playerData)
    ShowOwned(fruitNumText.Get(), fruitNumSlider.Get(), playerData->FruitIds.size(),
              ListSize(GetWorld(), ShopType::Fruit), true);
}

void UISetting::KnifeChange(const PlayerDataPtr& playerData) {
  if (playerData)
    ShowOwned(knifeNumText.Get(), knifeNumSlider.Get(), playerData->KnifeIds.size(),
              ListSize(GetWorld(), ShopType::Knife), true);
}

// Unlike fruits and knives, boards have no entry to leave out, so all owned ones count.
void UISetting::BoardChange(const PlayerDataPtr& playerData) {
  if (playerData)
    ShowOwned(boardNumText.Get(), boardNumSlider.Get(), playerData->BoardIds.size(),
              ListSize(GetWorld(), ShopType::Board), false);
}

void UISetting::SliceNumChange(UserData& userData) {
  if (engine::Text* t = sliceNumText.Get()) t->SetText(std::to_string(userData.sliceNum));
}

void UISetting::SliceFruitNumChange(UserData& userData) {
  if (engine::Text* t = sliceFruitNumText.Get()) t->SetText(std::to_string(userData.sliceFruitNum));
}

void UISetting::SlicePerfectNumChange(UserData& userData) {
  if (engine::Text* t = slicePerfectText.Get())
    t->SetText(std::to_string(userData.slicePerfectNum));
}

// The source's volume is itself the switch state; no separate flag is kept. Any volume above 0
// counts as on, so 0.4 goes to 0 and the next press gives 1, not 0.4.
void UISetting::Switch(engine::AudioSource* source, engine::Image* hand) {
  // Leaves before the hand is touched, so the switch does not show a state that no source has.
  if (!source) return;
  const bool on = !(source->Volume() > 0.0f);
  source->SetVolume(on ? 1.0f : 0.0f);
  if (hand) hand->sprite = on ? onSprite : offSprite;
}

void UISetting::SwitchAudio() {
  AudioComponent* audio = GameContext::Of(GetWorld()).Audio();
  Switch(audio ? audio->audioEffectSource.Get() : nullptr, audioHnad.Get());
}

void UISetting::SwitchMusic() {
  AudioComponent* audio = GameContext::Of(GetWorld()).Audio();
  Switch(audio ? audio->musicSource.Get() : nullptr, musicHnad.Get());
}

void UISetting::ExportSave() {
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  // The encoded record is binary; base64 makes it plain text that the clipboard can carry and
  // ImportSave can decode.
  const std::string text = nrbf::Base64Encode(EncodeUserData(player->GetUserData()));
  const bool ok = GetWorld().System<engine::Clipboard>().SetText(text);
  Toasts::Of(GetWorld()).Show(ok ? texts.exported : texts.exportFail);
}

void UISetting::ImportSave() {
  // A clipboard without text is not handled apart: it becomes an empty string and goes through the
  // same decoding as any other content.
  const std::optional<std::string> clip = GetWorld().System<engine::Clipboard>().GetText();
  // The record's base64 text; white space around or inside it (a copied line) is allowed.
  const std::string text = clip.value_or("");
  // Decoding only fills pending_; the live record stays untouched until ConfirmImport.
  try {
    pending_ = DecodeImportedRecord(text);  // the check `idlechop save import` makes
  } catch (const nrbf::FormatError& e) {
    engine::log::Info("save import refused: {}", e.what());
    // When decoding throws, the assignment has not happened, so a record from an earlier import
    // could still be waiting. Dropping it keeps a refused text from being followed by a
    // confirmation of the old one.
    pending_.reset();
    Toasts::Of(GetWorld()).Show(texts.importBad);
    return;
  }
  SetActive(confirmImport.Get(), true);
}

void UISetting::ConfirmImport() {
  SetActive(confirmImport.Get(), false);
  // A press with nothing pending, such as a second one, replaces nothing.
  if (!pending_) return;
  // Moving out of an optional leaves it engaged with a moved-from value, so the reset is what
  // really empties it. Both happen before the replacement, so the record can be used only once.
  UserData record = std::move(*pending_);
  pending_.reset();
  PlayerComponent& player = GameContext::Of(GetWorld()).Player();
  Toasts::Of(GetWorld())
      .Show(player.ReplaceRecord(std::move(record)) ? texts.imported : texts.importFail);
}

// Also the path OnClose takes, so it has to work with nothing pending.
void UISetting::CancelImport() {
  pending_.reset();
  SetActive(confirmImport.Get(), false);
}

}  // namespace game
