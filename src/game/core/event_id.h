#pragma once
// The names of the game's events. Code always uses these values; six differ from their
// constant's name ("UseBoard", "UseKnife", "UseFruit", "ChangeSliceNumber",
// "ChangeSliceFruitNumber", "ChangePerfactSliceNumber").
//
// An event is found by its name *and* the argument types of the send (EventComponent), so
// "FruitsChange" with a PlayerData and "FruitsChange" with a UserData are different events.

#include <string_view>

namespace game {

struct EventID {
  static constexpr std::string_view Test = "Test";
  static constexpr std::string_view GoldChange = "GoldChange";
  static constexpr std::string_view SliceProhitLvChange = "SliceProhitLvChange";
  static constexpr std::string_view AutoProhitLvChange = "AutoProhitLvChange";
  static constexpr std::string_view DiamondChange = "DiamondChange";
  static constexpr std::string_view GoldMultipleChange = "GoldMultipleChange";
  static constexpr std::string_view FruitsChange = "FruitsChange";
  static constexpr std::string_view KnifesChange = "KnifesChange";
  static constexpr std::string_view BoardsChange = "BoardsChange";
  static constexpr std::string_view CurBoardChange = "UseBoard";
  static constexpr std::string_view CurKnifeChange = "UseKnife";
  static constexpr std::string_view CurFruitChange = "UseFruit";
  static constexpr std::string_view InitScene = "InitScene";
  static constexpr std::string_view SliceProhit = "SliceProhit";
  static constexpr std::string_view PointClick = "PointClick";
  static constexpr std::string_view TransLifeLvChange = "TransLifeLvChange";
  static constexpr std::string_view BoxNumberChange = "BoxNumberChange";
  static constexpr std::string_view ChangeSliceNum = "ChangeSliceNumber";
  static constexpr std::string_view ChangeSliceFruitNum = "ChangeSliceFruitNumber";
  static constexpr std::string_view ChangePerfectSliceNum = "ChangePerfactSliceNumber";
  static constexpr std::string_view ChangeLimitSceneOpen = "ChangeLimitSceneOpen";
  static constexpr std::string_view OpenLimitScene = "OpenLimitScene";
  static constexpr std::string_view CloseLimitScene = "CloseLimitScene";
  static constexpr std::string_view OpenBoxEnd = "OpenBoxEnd";
  static constexpr std::string_view TryItem = "TryItem";
  static constexpr std::string_view AutoProhit = "AutoProhit";
  static constexpr std::string_view VersionChange = "VersionChange";
  static constexpr std::string_view WatchAdsNumChange = "WatchAdsNumChange";
  static constexpr std::string_view WatchItemAdsNum = "WatchItemAdsNum";
  static constexpr std::string_view GetItem = "GetItem";
  /// Sent with the scene's PlayerDataPtr just before a reincarnation replaces that state or a
  /// scene switch leaves it: whatever runs on the old state (a timed boost) ends here, while the
  /// state it changed is still the scene's.
  static constexpr std::string_view SceneLeave = "SceneLeave";
};

}  // namespace game
