#pragma once
// UISetting: the settings and statistics panel. Two switches set the volume of the effects
// source and of the music source (0 or 1, each independent of the other); the page shows the
// balances, the owned fruits, knives and boards against the store's lists (count and bar, the
// random entry left out of fruits and knives), and the three lifetime counters. The displays
// follow their events while the panel is hidden.
//
// The save as text: "导出存档" puts the live record's base64 text on the clipboard; "导入存档"
// reads the clipboard, checks the text as `idlechop save import` does, asks for confirmation
// and then replaces the record (the previous one stays as the store's backup). A text that is
// refused shows a toast and changes nothing.

#include <optional>
#include <string>

#include "engine/ui/ui.h"
#include "game/economy/user_data.h"
#include "game/ui/ui_base.h"

namespace game {

class UISetting : public UIBase {
 public:
  engine::Ref<engine::Button> audioButton, musicButton, closeButton;
  engine::Ref<engine::Image> audioHnad, musicHnad;
  engine::SpritePtr onSprite, offSprite;
  engine::Ref<engine::Text> goldText, diamondText;
  engine::Ref<engine::Image> fruitNumSlider, knifeNumSlider, boardNumSlider;
  engine::Ref<engine::Text> sliceNumText, sliceFruitNumText, slicePerfectText;
  engine::Ref<engine::Text> fruitNumText, knifeNumText, boardNumText;
  engine::Ref<engine::Button> exportButton, importButton;
  engine::Ref<engine::SceneObject> confirmImport;
  engine::Ref<engine::Button> confirmOk, confirmCancel;

  struct Texts {
    std::string exported, exportFail, importBad, imported, importFail;
  } texts;

  void Bind(Binder& b) override;
  void OnInit() override;
  void OnShow(const UiArg& arg = {}) override;
  void OnClose() override;

  void InitScene(const PlayerDataPtr& playerData);
  void GoldChange(const PlayerDataPtr& playerData);
  void DiamondChange(UserData& userData);
  void FruitsChange(const PlayerDataPtr& playerData);
  void KnifeChange(const PlayerDataPtr& playerData);
  void BoardChange(const PlayerDataPtr& playerData);
  void SliceNumChange(UserData& userData);
  void SliceFruitNumChange(UserData& userData);
  void SlicePerfectNumChange(UserData& userData);

  void SwitchAudio();
  void SwitchMusic();
  void ExportSave();
  /// Reads and checks the clipboard; a usable record opens the confirmation.
  void ImportSave();
  void ConfirmImport();
  void CancelImport();

 private:
  /// The owned count of a kind against its list (`skipFirst`: entry 0 is not counted).
  void ShowOwned(engine::Text* text, engine::Image* bar, std::size_t owned, std::size_t total,
                 bool skipFirst);
  void Switch(engine::AudioSource* source, engine::Image* hand);

  std::optional<UserData> pending_;  // the checked record waiting for confirmation
};

}  // namespace game
