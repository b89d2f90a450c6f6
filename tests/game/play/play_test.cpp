// The play field: the knife's loop and its timing, taps, the fruit change, boxes, random draws
// and the catalogue's fall-back for unknown ids.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/fx/animation.h"
#include "engine/fx/particles.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"
#include "game/play/box.h"
#include "game/play/fruit.h"
#include "game/play/repeat_press_event_trigger.h"
#include "game/play/scene_helper.h"
#include "game/ui/panels/ui_reward.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"
#include "play_fixture.h"
#include "support/login.h"

namespace game::test {
namespace {

using engine::vec2;
using engine::vec3;

TEST(FruitRegion, CalSliceUVReadsTheMarginsAtOneFiveHundredTwelfth) {
  struct Case {
    vec2 h, v, size, start, end;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}, {512, 512}, {0, 0}, {1, 1}},
      {{16, 16}, {16, 16}, {512, 512}, {16 / 512.f, 16 / 512.f}, {496 / 512.f, 496 / 512.f}},
      {{10, 30}, {40, 20}, {512, 512}, {10 / 512.f, 20 / 512.f}, {482 / 512.f, 472 / 512.f}},
      // The scale stays 1/512 for a smaller texture.
      {{0, 0}, {0, 0}, {256, 256}, {0, 0}, {0.5f, 0.5f}},
  };
  engine::World world;
  auto& fruit = world.CreateObject("f").AddComponent<Fruit>();
  for (const Case& c : cases) {
    fruit.hVector = c.h;
    fruit.vVector = c.v;
    fruit.size = c.size;
    const auto uv = fruit.CalSliceUV();
    EXPECT_FLOAT_EQ(uv[0].x, c.start.x);
    EXPECT_FLOAT_EQ(uv[0].y, c.start.y);
    EXPECT_FLOAT_EQ(uv[1].x, c.end.x);
    EXPECT_FLOAT_EQ(uv[1].y, c.end.y);
  }
}

TEST(RandomDraw, NeverDrawsTheFirstEntryAndNeedsTwo) {
  engine::Random random(3);
  std::map<int, int> seen;
  const std::vector<std::int32_t> ids{0, 4, 9, 2};
  for (int i = 0; i < 600; ++i) ++seen[*SceneHelper::DrawOwned(ids, random)];
  EXPECT_EQ(seen.count(0), 0u);
  for (int id : {4, 9, 2}) EXPECT_GT(seen[id], 150) << id;
  EXPECT_FALSE(SceneHelper::DrawOwned({7}, random));
  EXPECT_FALSE(SceneHelper::DrawOwned({}, random));
}

TEST(BoxReward, KindByStageAndOwnedKnives) {
  engine::Random random(5);
  std::set<int> partial, full;
  for (int i = 0; i < 300; ++i) {
    partial.insert(Box::ChooseReward(1 + i % 2, true, random));
    full.insert(Box::ChooseReward(1 + i % 2, false, random));
    EXPECT_EQ(Box::ChooseReward(3, true, random), 4);
    EXPECT_EQ(Box::ChooseReward(0, true, random), 0);
  }
  EXPECT_EQ(partial, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(full, (std::set<int>{2, 3}));  // no trial knife when every knife is owned
}

TEST(RepeatPress, RepeatsEveryIntervalWhileHeldAndStopsAtOnce) {
  engine::World world;
  auto& button = world.CreateObject("b").AddComponent<RepeatPressEventTrigger>();
  int calls = 0;
  button.m_OnLongpress.push_back([&] { ++calls; });
  world.Frame(0.02f);
  button.OnPointerDown({});
  EXPECT_EQ(calls, 1);  // at once
  std::vector<int> frameOfCall;
  for (int f = 1; f <= 12; ++f) {
    const int before = calls;
    world.Frame(0.02f);
    if (calls != before) frameOfCall.push_back(f);
  }
  // 0.02 s frames: the first frame more than 0.1 s after a call is the sixth.
  EXPECT_EQ(frameOfCall, (std::vector<int>{6, 12}));
  button.OnPointerExit({});
  const int held = calls;
  for (int f = 0; f < 20; ++f) world.Frame(0.02f);
  EXPECT_EQ(calls, held);
}

TEST(PlayRun, TheSameSeedPlaysTheSameGame) {
  engine::log::SetStderr(false);
  auto play = [](std::uint64_t seed) {
    engine::World world(seed);
    content::BuildGlobal(world);
    testing_support::LogIn(world);
    for (int f = 0; f < 60 * 40; ++f) world.Frame(1.0f / 60.0f);
    const UserData& r = PlayerComponent::Instance()->GetUserData();
    const vec3 knife = GameScene::Instance()->CurrentScene->curKnife->GetTransform().Position();
    return std::tuple(r.sliceNum, r.slicePerfectNum, world.LiveObjectCount(), knife.x, knife.y,
                      knife.z);
  };
  const auto first = play(9);
  EXPECT_EQ(play(9), first);
  EXPECT_GE(std::get<0>(first), 15);
  engine::log::SetStderr(true);
}

// --- The loop ---------------------------------------------------------------------------------

TEST_F(PlayField, TheStationIsBuiltFromTheRecord) {
  EXPECT_EQ(Station().curFruit->Name(), "Fruit_1");
  EXPECT_EQ(Station().curPreFruit->Name(), "Fruit_1");
  EXPECT_EQ(Station().curBoard->Name(), "Board_0");
  EXPECT_EQ(Holder().GetChild(0)->Owner().Name(), "Knife_1");
  // At the rest point, and the frames of the set-up after the station's into the first advance.
  EXPECT_FLOAT_EQ(Holder().Position().x, Station().knifePoint.x);
  EXPECT_FLOAT_EQ(Holder().Position().y, Station().knifePoint.y);
  EXPECT_GE(Holder().Position().z, Station().knifePoint.z);
  EXPECT_LT(Holder().Position().z,
            Station().knifePoint.z + Knife().moveSpeed * (sinceStation + 2 * kStep));
}

TEST_F(PlayField, TheLoopAdvancesStrokesAndCutsOnTime) {
  KnifeCtrl& k = Knife();
  const float z0 = Station().knifePoint.z;
  const float advance = k.maxStep / k.moveSpeed;
  const float stroke = (k.upPoint.y - k.downPoint.y) / k.sliceSpeed;
  // First cut at the bottom of the first stroke (the set-up ran one frame of it).
  const float first = RunUntil([&] { return Record().sliceNum == 1; }, 10) + kStep + sinceStation;
  EXPECT_NEAR(first, advance + stroke, 3 * kStep);
  EXPECT_NEAR(Holder().Position().z, z0 + k.maxStep, 1e-4f);
  EXPECT_EQ(k.CutsMade(), 1);
  // The next one after the way up, the next advance and the next stroke down.
  const float second = RunUntil([&] { return Record().sliceNum == 2; }, 10);
  EXPECT_NEAR(second, 2 * stroke + advance, 3 * kStep);
  EXPECT_NEAR(Holder().Position().z, z0 + 2 * k.maxStep, 1e-4f);
  // Each cut leaves the rest of the fruit and one slice more.
  Fruit* fruit = Station().curFruit->GetComponent<Fruit>();
  EXPECT_EQ(fruit->pieceList.size(), 3u);  // the rest, the first slice and the second
  EXPECT_FALSE(fruit->Owner().GetComponent<engine::MeshRenderer>()->Enabled());
}

TEST_F(PlayField, ATapCutsTheAutomaticStrokeOff) {
  KnifeCtrl& k = Knife();
  const float z0 = Station().knifePoint.z;
  Run(k.maxStep / k.moveSpeed + 0.4f);  // partway down the first automatic stroke
  const float y = Holder().Position().y;
  ASSERT_LT(y, k.upPoint.y - 0.01f);
  ASSERT_GT(y, k.downPoint.y + 0.01f);
  Tap({360, 640});
  const float t = RunUntil([&] { return Record().sliceNum == 1; }, 1);
  EXPECT_GE(t, 0);
  EXPECT_LT(t, (y - k.downPoint.y) / k.quickSliceSpeed + 4 * kStep);
  EXPECT_FALSE(Input().isSlicing);
  // Straight back up, and the loop goes on with an advance.
  Frame();
  EXPECT_GT(Holder().Position().y, k.upPoint.y - 0.01f);
  Run(k.maxStep / k.moveSpeed + kStep);
  EXPECT_NEAR(Holder().Position().z, z0 + 2 * k.maxStep, 1e-3f);
  // A second tap at the same spot would be ignored; this one is at a new spot.
  EXPECT_NEAR(Input().knifePoint.z, z0 + k.maxStep, 1e-4f);
}

TEST_F(PlayField, ASecondTapWithoutAnAdvanceIsIgnored) {
  Run(0.3f);
  Tap({360, 640});
  RunUntil([&] { return Record().sliceNum == 1; }, 1);
  Input().knifePoint = Holder().Position();  // as if the last tap was here
  Tap({360, 640});
  Run(0.05f);
  EXPECT_EQ(Record().sliceNum, 1);
}

TEST_F(PlayField, TheChangeTakesThreeSecondsAndBringsTheNextFruit) {
  const engine::Ref<engine::SceneObject> old = Station().curFruit;
  engine::SceneObject* next = Station().curPreFruit.Get();
  Station().ToNextFruit();
  EXPECT_FALSE(Input().Enabled());
  EXPECT_FALSE(Knife().Enabled());
  Run(2.9f);
  EXPECT_FALSE(Input().Enabled());
  Run(0.15f);
  EXPECT_TRUE(Input().Enabled());
  EXPECT_TRUE(Knife().Enabled());
  EXPECT_EQ(Station().curFruit.Get(), next);
  EXPECT_NEAR(next->GetTransform().Position().z, Station().fruitPoint.z, 1e-4f);
  EXPECT_EQ(Record().sliceFruitNum, 1);
  EXPECT_FALSE(old) << "the old fruit is gone";
  EXPECT_NEAR(Holder().Position().x, Station().knifePoint.x, 1e-4f);
}

TEST_F(PlayField, AChangeOfItemDuringAFruitChangeEndsWithChoppingResumed) {
  // The store changes the fruit, knife or board whenever the player chooses, also while the
  // station carries a fruit away: knife out (0 … 1 s), conveyor (1 … 2 s), knife in (2 … 3 s).
  using Change = void (PlayerComponent::*)(std::int32_t, std::int32_t);
  const struct {
    const char* what;
    Change change;
    std::int32_t id;
  } changes[] = {{"fruit", &PlayerComponent::ChangeCurFruit, 2},
                 {"knife", &PlayerComponent::ChangeCurKnife, 2},
                 {"board", &PlayerComponent::ChangeCurbBoard, 1}};
  for (const auto& c : changes) {
    std::int32_t id = c.id;  // a new item each time: choosing the item in use changes nothing
    for (float at : {0.5f, 1.02f, 1.5f, 1.98f, 2.5f}) {
      SCOPED_TRACE(::testing::Message() << c.what << " changed " << at << " s into the change");
      RunUntil([&] { return Input().Enabled() && Knife().Enabled(); }, 4.0f);
      Station().ToNextFruit();
      Run(at);
      (PlayerComponent::Instance()->*c.change)(0, id++);
      const float resumed =
          RunUntil([&] { return Input().Enabled() && Knife().Enabled(); }, 4.0f - at);
      ASSERT_GE(resumed, 0.0f) << "the station froze";
      EXPECT_LE(at + resumed, 3.0f + 4 * kStep);  // to the frame
      EXPECT_NEAR(Station().curFruit->GetTransform().Position().z, Station().fruitPoint.z, 1e-4f);
      const std::int64_t cuts = Knife().CutsMade();
      Run(1.5f);
      EXPECT_GT(Knife().CutsMade(), cuts) << "the knife does not chop";
    }
  }
  EXPECT_EQ(Station().curFruit->Name(), "Fruit_6") << "the last fruit chosen came in";
}

TEST_F(PlayField, KnifeAtTheEndAsksForTheNextFruitWithoutAStroke) {
  Run(0.05f);
  world.System<engine::TweenSystem>().StopAll(*Station().curKnife);
  Holder().SetPosition({0.0f, Knife().upPoint.y, Knife().endPoint.z});
  Knife().Auto();
  EXPECT_FALSE(Input().Enabled());
  EXPECT_FALSE(Knife().Enabled());
  Run(3.1f);
  EXPECT_EQ(Record().sliceNum, 0);
  EXPECT_TRUE(Input().Enabled());
}

TEST_F(PlayField, ARandomFruitIsDrawnFromTheOwnedFruitsAtPositionsOneAndUp) {
  Scene().FruitIds = {0, 1, 5, 9};
  Scene().currentFruit = 0;
  std::set<int> drawn;
  for (int change = 0; change < 6; ++change) {
    Scene().currentFruit = 0;
    Station().ToNextFruit();
    Run(3.1f);
    drawn.insert(Scene().currentFruit);
  }
  EXPECT_EQ(drawn.count(0), 0u);
  for (int id : drawn) EXPECT_TRUE(id == 1 || id == 5 || id == 9) << id;
}

TEST_F(PlayField, ARandomKnifeIsDrawnAtEachChangeAndTheIdStaysZero) {
  Scene().KnifeIds = {0, 1, 4};
  Scene().currentKnife = 0;
  Station().ToNextFruit();
  const std::string model = Holder().GetChild(0)->Owner().Name();
  EXPECT_TRUE(model == "Knife_1" || model == "Knife_4") << model;
  Run(3.1f);
  EXPECT_EQ(Scene().currentKnife, 0);
}

TEST_F(PlayField, AnIdNamingNoEntryFallsBackToEntryZero) {
  engine::log::Capture log;
  Scene().currentFruit = 999;
  Scene().currentBoard = -3;
  GameScene::Instance()->InitScene(Record().GetPlayerDataPtr(Record().currentScene));
  EXPECT_EQ(Station().curFruit->Name(), "Fruit_0");
  EXPECT_EQ(Station().curBoard->Name(), "Board_0");
  EXPECT_TRUE(log.Contains("找不到水果:999"));
  EXPECT_TRUE(log.Contains("找不到砧板:-3"));
  Run(2);  // and the game goes on
  EXPECT_GE(Record().sliceNum, 1);
}

TEST_F(PlayField, ACutThatTheSlicerCannotMakeIsPaidAndChangesNothing) {
  engine::SceneObject& fruit = *Station().curFruit;
  world.System<engine::TweenSystem>().StopAll(*Station().curKnife);
  Holder().SetPosition({0.0f, Knife().downPoint.y, 3.0f});  // the plane misses the fruit
  Knife().SliceObj(&fruit, Holder().Position());
  EXPECT_EQ(Record().sliceNum, 1);
  EXPECT_EQ(Knife().CutsMade(), 0);
  EXPECT_TRUE(fruit.GetComponent<Fruit>()->pieceList.empty());
  EXPECT_TRUE(fruit.GetComponent<engine::MeshRenderer>()->Enabled());
}

TEST_F(PlayField, ChoosingAFruitReplacesOnlyTheWaitingOne) {
  engine::SceneObject* onBoard = Station().curFruit.Get();
  PlayerComponent::Instance()->ChangeCurFruit(0, 7);
  EXPECT_EQ(Station().curFruit.Get(), onBoard);
  EXPECT_EQ(Station().curPreFruit->Name(), "Fruit_7");
}

/// The station built for the limited scene as a new one starts (its own fruits and board), with
/// the current knife `knife`.
PlayerData& EnterLimitedScene(UserData& record, std::int32_t knife) {
  record.currentScene = 1;
  PlayerData& limited = record[1];
  limited.FruitIds = {31, 32, 33, 34, 35, 36};
  limited.currentFruit = 31;
  limited.BoardIds = {21};
  limited.currentBoard = 21;
  limited.KnifeIds.clear();
  limited.currentKnife = knife;
  GameScene::Instance()->InitScene(record.GetPlayerDataPtr(1));
  return limited;
}

TEST_F(PlayField, TheLimitedSceneShowsItsFirstFruitOnceThenDrawsTheOthers) {
  UserData& record = Record();
  record[0].KnifeIds = {0, 1, 3};
  // The random knife comes from the main scene's knives.
  const PlayerData& limited = EnterLimitedScene(record, 0);
  EXPECT_EQ(Station().curFruit->Name(), "Fruit_31");
  EXPECT_EQ(Station().curBoard->Name(), "Board_21");
  for (int change = 0; change < 4; ++change) {
    Station().ToNextFruit();
    const std::string knife = Holder().GetChild(0)->Owner().Name();
    EXPECT_TRUE(knife == "Knife_1" || knife == "Knife_3") << knife;
    Run(3.1f);
    EXPECT_GE(limited.currentFruit, 32);
    EXPECT_LE(limited.currentFruit, 36);
  }
}

TEST_F(PlayField, TheMainScenesItemEventsLeaveTheLimitedScenesStationAlone) {
  EnterLimitedScene(Record(), 1);
  engine::SceneObject* waiting = Station().curPreFruit.Get();
  engine::SceneObject* board = Station().curBoard.Get();
  // Mission prizes won here go to the main scene's lists, whose events name the main scene.
  PlayerComponent& player = *PlayerComponent::Instance();
  player.AddBoard(0, 21);
  player.AddFruit(0, 33);
  player.ChangeCurFruit(0, 7);
  player.ChangeCurbBoard(0, 2);
  player.ChangeCurKnife(0, 3);
  EXPECT_EQ(Station().curPreFruit.Get(), waiting);
  EXPECT_EQ(Station().curBoard.Get(), board);
  EXPECT_EQ(Station().curBoard->Name(), "Board_21");
  EXPECT_EQ(Holder().GetChild(0)->Owner().Name(), "Knife_1");
  // The limited scene's own changes still reach the field.
  player.ChangeCurFruit(1, 34);
  EXPECT_EQ(Station().curPreFruit->Name(), "Fruit_34");
}

// --- Boxes ------------------------------------------------------------------------------------

TEST_F(PlayField, BoxesComeAtOneTwoAndThreeHundredSlices) {
  PlayerComponent& player = *PlayerComponent::Instance();
  const struct {
    int count;
    bool box;
  } cases[] = {{99, false}, {100, true}, {150, false}, {200, true}, {300, true}, {0, false}};
  int fruit = 2;
  for (const auto& c : cases) {
    GameScene::Instance()->InitScene(Record().GetPlayerDataPtr(0));  // a fresh waiting fruit
    ASSERT_FALSE(Station().curPreFruit->CompareTag("Box"));
    player.ChangeBoxNumber(0, c.count);
    EXPECT_EQ(Station().curPreFruit->CompareTag("Box"), c.box) << c.count;
    // A fruit chosen now replaces a waiting fruit, never a waiting box.
    player.ChangeCurFruit(0, fruit++);
    EXPECT_EQ(Station().curPreFruit->CompareTag("Box"), c.box) << c.count;
  }
}

TEST_F(PlayField, ABoxIsTappedOpenAndTheNextFruitFollows) {
  engine::log::Capture log;
  PlayerComponent& player = *PlayerComponent::Instance();
  player.ChangeBoxNumber(0, 300);  // stage 3: the card box
  Scene().curBoxStage = 3;
  Station().ToNextFruit();
  Run(2.1f);
  engine::SceneObject* box = Station().curFruit.Get();
  ASSERT_TRUE(box && box->CompareTag("Box"));
  EXPECT_TRUE(box->GetComponent<Box>()->Enabled());
  Run(1.5f);
  EXPECT_FALSE(Input().Enabled()) << "the input waits for the box";
  const vec3 centre = box->GetTransform().TransformPoint({0.0f, 0.1f, 0.0f});
  Tap(ScreenOf(centre));
  Frame();
  Frame();
  ASSERT_TRUE(box->GetComponent<Box>()->task);
  auto* anim = box->GetComponent<engine::Animation>();
  EXPECT_TRUE(anim->IsPlaying(Box::kClip));
  // The reward comes when the clip is four fifths through, then "OpenBoxEnd".
  RunUntil([&] { return GameScene::Instance()->BoxesOpened() == 1; }, 3);
  EXPECT_GT(anim->NormalizedTime(), Box::kRewardAt);
  // Stage 3: the reward panel shows the card box.
  auto* reward = UIManager::Instance()->Get<UIMain>()->Get<UIReward>();
  EXPECT_TRUE(reward->IsOpen());
  EXPECT_EQ(reward->currentReward, UIReward::kCards);
  EXPECT_EQ(Scene().curBoxStage, 0);
  Run(3.1f);
  EXPECT_FALSE(Station().curFruit->CompareTag("Box"));
  EXPECT_TRUE(Input().Enabled());
}

TEST_F(PlayField, InitSceneDuringABoxWaitRestartsTheKnifeButNotTheInput) {
  PlayerComponent::Instance()->ChangeBoxNumber(0, 200);
  Station().ToNextFruit();
  Run(2.1f);
  ASSERT_TRUE(Station().curFruit->CompareTag("Box"));
  GameScene::Instance()->InitScene(Record().GetPlayerDataPtr(0));
  EXPECT_FALSE(Station().curFruit->CompareTag("Box"));
  EXPECT_FALSE(Input().Enabled());
  Run(3);
  EXPECT_GE(Record().sliceNum, 1) << "the knife chops again";
  EXPECT_FALSE(Input().Enabled()) << "until the next change completes";
}

TEST_F(PlayField, ATapBesideTheBoxOrASecondTapDoesNothing) {
  PlayerComponent::Instance()->ChangeBoxNumber(0, 100);
  Station().ToNextFruit();
  Run(2.1f);
  Box& box = *Station().curFruit->GetComponent<Box>();
  Tap({5, 5});
  Run(0.1f);
  EXPECT_FALSE(box.task);
  box.Tap();
  const TaskPtr first = box.task;
  box.Tap();
  EXPECT_EQ(box.task, first);
}

// --- Slices ------------------------------------------------------------------------------------

/// Where a slice lies: the lowest and the highest point of its mesh, its centre and its
/// footprint (x and z), in the world.
struct SlicePlace {
  float lowest = 1e9f, highest = -1e9f;
  vec3 center{0.0f};
  engine::vec2 low{1e9f}, high{-1e9f};
  /// Whether this slice can rest on `under`: their footprints overlap and `under` reaches up to
  /// this one's lowest point.
  bool RestsOn(const SlicePlace& under) const {
    return under.lowest < lowest && under.highest > lowest - 0.005f && low.x < under.high.x &&
           under.low.x < high.x && low.y < under.high.y && under.low.y < high.y;
  }
};

SlicePlace PlaceOf(const engine::SceneObject& slice) {
  SlicePlace p;
  const auto& mesh = *slice.GetComponent<engine::MeshRenderer>()->mesh;
  const engine::mat4& m = slice.GetTransform().LocalToWorld();
  for (vec3 v : mesh.positions) {
    const vec3 w = vec3(m * engine::vec4(v, 1.0f));
    p.lowest = std::min(p.lowest, w.y);
    p.highest = std::max(p.highest, w.y);
    p.low = glm::min(p.low, engine::vec2(w.x, w.z));
    p.high = glm::max(p.high, engine::vec2(w.x, w.z));
  }
  p.center = slice.GetTransform().TransformPoint(mesh.bounds.center);
  return p;
}

TEST_F(PlayField, QuickTapsLeaveEverySliceAtRestOnTheBoardOrTheBelt) {
  // A new player clicking the field as fast as they can: a tap every 40 ms, for 60 taps. The
  // slices are a few millimetres thin and cut while their neighbours still stand.
  const vec2 field{world.Screen().width / 2.0f, world.Screen().height / 2.0f};
  int taps = 0;
  for (float t = 0, next = 0; taps < 60; t += kStep) {
    if (t >= next) {
      Tap(field);
      ++taps;
      next += 0.04f;
    }
    Frame();
  }
  // The knife stops where it is, so the fruit stays on the board with its slices around it.
  Input().SetEnabled(false);
  Knife().SetEnabled(false);
  Run(4.0f);

  Fruit* fruit = Station().curFruit->GetComponent<Fruit>();
  ASSERT_NE(fruit, nullptr);
  const float boardTop = Station().boardPoint.y, counterTop = -0.03f;
  std::vector<std::pair<const engine::SceneObject*, SlicePlace>> placed;
  for (const auto& ref : fruit->pieceList)
    if (const engine::SceneObject* piece = ref.Get();
        piece && piece->GetComponent<engine::Rigidbody>())
      placed.emplace_back(piece, PlaceOf(*piece));
  const int slices = static_cast<int>(placed.size());
  for (const auto& [piece, at] : placed) {
    const auto* body = piece->GetComponent<engine::Rigidbody>();
    SCOPED_TRACE(::testing::Message()
                 << piece->Name() << " lowest " << at.lowest << " highest " << at.highest << " at "
                 << at.center.x << ", " << at.center.z);
    EXPECT_TRUE(body->IsKinematic()) << "still moving after 4 s";
    EXPECT_GT(at.lowest, counterTop - 0.005f) << "sank through a surface";
    // On the board or the belt, or on a slice that lies there (the thin slices of a narrow end
    // pile up).
    bool supported = at.lowest < boardTop + 0.02f;
    for (const auto& [other, under] : placed)
      if (other != piece && at.RestsOn(under)) supported = true;
    EXPECT_TRUE(supported) << "frozen in the air";
    EXPECT_LT(std::abs(at.center.x), 0.37f) << "thrown off the board and the belt";
  }
  EXPECT_GT(slices, 12);
}

TEST_F(PlayField, JuiceTakesTheColourOfTheFruitItComesFrom) {
  // A cucumber's flesh is pale green in its catalogue entry, a carrot's orange.
  const engine::vec4 cucumber{0xA8 / 255.0f, 0xD7 / 255.0f, 0x7C / 255.0f, 1.0f};
  PlayerComponent::Instance()->ChangeCurFruit(0, 2);
  Station().ToNextFruit();
  Run(3.1f);
  ASSERT_EQ(Station().curFruit->Name(), "Fruit_2");
  const std::int64_t cuts = Knife().CutsMade();
  ASSERT_GE(RunUntil([&] { return Knife().CutsMade() > cuts; }, 3.0f), 0.0f);
  int effects = 0;  // the pooled juice effects that play now
  for (const engine::TemplatePtr& juice : Knife().sliceFrags) {
    engine::SceneObject* fx = world.Find(juice->name);
    auto* ps = fx ? fx->GetComponent<engine::ParticleSystem>() : nullptr;
    if (!ps || !ps->IsActiveAndEnabled() || ps->IsStopped()) continue;
    ++effects;
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(ps->settings.startColor[i], cucumber[i], 1e-3f) << fx->Name();
  }
  EXPECT_GE(effects, 1);
}

// --- Bounded -----------------------------------------------------------------------------------

TEST_F(PlayField, PiecesGoWithTheirFruitAndEffectsArePooled) {
  // Whole fruits chopped by a fast knife; the live objects after each change match.
  Knife().moveSpeed *= 10;
  Knife().sliceSpeed *= 10;
  std::vector<std::size_t> afterChange;
  int fruits = Record().sliceFruitNum;
  for (float t = 0; t < 60 && afterChange.size() < 3; t += kStep) {
    Frame();
    if (Record().sliceFruitNum != fruits) {
      fruits = Record().sliceFruitNum;
      Run(2.5f);  // the change completes
      afterChange.push_back(world.LiveObjectCount());
    }
  }
  ASSERT_EQ(afterChange.size(), 3u);
  EXPECT_GT(Record().sliceNum, 20);
  EXPECT_NEAR(double(afterChange[2]), double(afterChange[1]), 3.0);
}

}  // namespace
}  // namespace game::test
