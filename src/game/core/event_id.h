#pragma once
// The game's events: one typed key per name and argument list (see event_component.h).
//
// Code always uses these keys; six names differ from their constant's ("UseBoard", "UseKnife",
// "UseFruit", "ChangeSliceNumber", "ChangeSliceFruitNumber", "ChangePerfactSliceNumber"). A scene's
// change carries the scene's PlayerDataPtr, a game-wide change the UserData itself. Five names are
// sent with both, so they have two keys: the constant of the listened-to form keeps the plain
// name, the other one says its argument (FruitsChangeForUser, ChangeSliceNumForScene …).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/math.h"
#include "game/core/event_component.h"

namespace game {

class PlayerData;
class UserData;
using PlayerDataPtr = std::shared_ptr<PlayerData>;
enum class ShopType;

struct EventID {
  using Scene = Event<PlayerDataPtr>;
  using User = Event<UserData>;

  // Declared and neither sent nor listened to.
  static inline const Event<> Test{"Test"};
  static inline const Scene CurBoardChange{"UseBoard"};
  static inline const Scene CurKnifeChange{"UseKnife"};
  static inline const Scene CurFruitChange{"UseFruit"};
  static inline const User WatchAdsNumChange{"WatchAdsNumChange"};
  static inline const User WatchItemAdsNum{"WatchItemAdsNum"};

  // A scene's economy.
  static inline const Scene InitScene{"InitScene"};
  static inline const Scene GoldChange{"GoldChange"};
  static inline const Scene SliceProhitLvChange{"SliceProhitLvChange"};
  static inline const Scene AutoProhitLvChange{"AutoProhitLvChange"};
  static inline const Scene GoldMultipleChange{"GoldMultipleChange"};
  static inline const Scene BoxNumberChange{"BoxNumberChange"};
  static inline const Scene TransLifeLvChange{"TransLifeLvChange"};
  static inline const Scene AutoProhit{"AutoProhit"};
  static inline const Scene ChangeSliceNumForScene{"ChangeSliceNumber"};
  static inline const Scene ChangeSliceFruitNumForScene{"ChangeSliceFruitNumber"};

  // A scene's items; the game-wide forms announce a changed video count of an item kind.
  static inline const Scene FruitsChange{"FruitsChange"};
  /// `KnifesChange`: the event's name on the bus, by which listeners register, as the game's
  /// design names it.
  static inline const Scene KnifesChange{"KnifesChange"};
  static inline const Scene BoardsChange{"BoardsChange"};
  static inline const User FruitsChangeForUser{"FruitsChange"};
  static inline const User KnifesChangeForUser{"KnifesChange"};
  static inline const User BoardsChangeForUser{"BoardsChange"};

  // Game-wide values.
  static inline const User DiamondChange{"DiamondChange"};
  static inline const User ChangeSliceNum{"ChangeSliceNumber"};
  static inline const User ChangeSliceFruitNum{"ChangeSliceFruitNumber"};
  /// The event name "ChangePerfactSliceNumber": the name on the bus, by which listeners
  /// register, as the game's design names it.
  static inline const User ChangePerfectSliceNum{"ChangePerfactSliceNumber"};
  static inline const User ChangeLimitSceneOpen{"ChangeLimitSceneOpen"};

  // Play and progression.
  /// 1 for a perfect slice, 0 for a normal one; the cut's screen point.
  static inline const Event<std::int32_t, engine::vec3> SliceProhit{"SliceProhit"};
  /// The screen position of a touch, every frame for every touch.
  static inline const Event<engine::vec2> PointClick{"PointClick"};
  static inline const Event<> OpenBoxEnd{"OpenBoxEnd"};
  static inline const Event<> OpenLimitScene{"OpenLimitScene"};
  static inline const Event<> CloseLimitScene{"CloseLimitScene"};
  /// The knife id tried.
  static inline const Event<std::int32_t> TryItem{"TryItem"};
  /// The item kind and id won in the limited scene.
  static inline const Event<ShopType, std::int32_t> GetItem{"GetItem"};
  /// The variant text.
  static inline const Event<std::string> VersionChange{"VersionChange"};
  /// Sent with the scene's PlayerDataPtr just before a reincarnation replaces that state or a
  /// scene switch leaves it: whatever runs on the old state (a timed boost) ends here, while the
  /// state it changed is still the scene's.
  static inline const Scene SceneLeave{"SceneLeave"};
};

}  // namespace game
