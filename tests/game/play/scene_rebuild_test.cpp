// A reincarnation and a scene switch rebuild the play field from the new state: nothing of the
// old field stays behind, whatever it was doing (chopping, cut pieces lying on the board, a
// fruit change under way).

#include <functional>
#include <string>

#include "game/core/object_pool.h"
#include "game/economy/player_component.h"
#include "game/play/play_fixture.h"

namespace game::test {
namespace {

std::size_t SubtreeSize(const engine::Transform& t) {
  std::size_t n = 1;
  for (int i = 0; i < t.ChildCount(); ++i) n += SubtreeSize(*t.GetChild(i));
  return n;
}

class SceneRebuild : public PlayField {
 protected:
  /// Live objects that are neither the pool's (it keeps its sound players and effects for
  /// reuse, idle or playing, whatever the field does) nor the main screen's short-lived floats,
  /// ripples and finger hints (each destroyed by its own timer).
  std::size_t FieldAndScene() {
    world.FlushDestroyed();
    std::size_t transient = 0;
    for (engine::SceneObject* root : world.Roots())
      if (ObjectPool::Instance()->QueuedCount(root->Name()) > 0 ||
          root->Name().rfind("Juice", 0) == 0 || root->Name() == "AudioPlayer")
        transient += SubtreeSize(root->GetTransform());
    if (engine::SceneObject* main = world.Find("Global/UIRoot/UIMain")) {
      const engine::Transform& t = main->GetTransform();
      for (int i = 0; i < t.ChildCount(); ++i) {
        const std::string& name = t.GetChild(i)->Owner().Name();
        for (const char* kind : {"SliceGoldTip", "ClickEffect", "FingerEffect"})
          if (name.rfind(kind, 0) == 0) transient += SubtreeSize(*t.GetChild(i));
      }
    }
    return world.LiveObjectCount() - transient;
  }
  PlayerComponent& Player() { return *PlayerComponent::Instance(); }
};

TEST_F(SceneRebuild, NoObjectOfTheOldFieldIsLeftBehind) {
  Record()[0].FruitIds.push_back(31);   // a limited-scene fruit won in the main scene
  Player().ChangeSliceProhitLv(0, 51);  // the limited scene opens for two days
  Record().isOpenLitmit = true;
  const std::size_t fresh = FieldAndScene();
  const std::size_t station = SubtreeSize(Station().GetTransform());
  const struct {
    const char* what;
    float playFirst;  // seconds of chopping before the rebuild
    std::function<void()> rebuild;
  } cases[] = {
      {"reincarnation while chopping", 6.0f, [&] { Player().ChangeTransLifeLv(0, 2, false); }},
      {"to the limited scene", 4.0f, [&] { Player().ChangeScene(1); }},
      {"reincarnation there", 5.0f, [&] { Player().ChangeTransLifeLv(1, 2, true); }},
      {"during a fruit change", 0.0f,
       [&] {
         Station().ToNextFruit();
         Run(1.5f);  // the knife is out, the fruits are on the conveyor
         Player().ChangeTransLifeLv(1, 3, false);
       }},
      {"back to the main scene", 3.0f, [&] { Player().ChangeScene(0); }},
      {"super reincarnation with a box waiting", 0.0f,
       [&] {
         Player().ChangeBoxNumber(0, 100);
         Station().ToNextFruit();
         Run(3.2f);
         Player().ChangeTransLifeLv(0, 3, true);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Run(c.playFirst);
    c.rebuild();
    EXPECT_EQ(FieldAndScene(), fresh);
    EXPECT_EQ(SubtreeSize(Station().GetTransform()), station);
    // And the new field plays: the knife chops into the scene now current.
    const int slices = Record().sliceNum;
    Run(3.5f);
    EXPECT_GT(Record().sliceNum, slices);
  }
}

}  // namespace
}  // namespace game::test
