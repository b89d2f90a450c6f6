// The reward loop's play-field pieces on the whole scene: the wheel's draw and prizes, the card
// box with its keys and cards, the flying carrot's path, the scale pulse, the decorative box,
// and the timed boosts, which never leave a lasting change.

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "content/reward_data.h"
#include "engine/fx/animation.h"
#include "engine/ui/ui.h"
#include "game/core/math_helper.h"
#include "game/core/scene_extensions.h"
#include "game/economy/memory_record_store.h"
#include "game/economy/prohit_helper.h"
#include "game/play/card_box.h"
#include "game/play/card_reward.h"
#include "game/play/carrot_fly.h"
#include "game/play/effects.h"
#include "game/play/reward_grant.h"
#include "game/play/skill_boost.h"
#include "play_fixture.h"

namespace game::test {
namespace {

using engine::SceneObject;
using engine::vec3;

// --- The wheel -----------------------------------------------------------------------------

TEST_F(PlayField, TheWheelDrawsBySectorWeight) {
  const auto sectors = content::LoadRewardData().tables.wheel;
  ASSERT_EQ(sectors.size(), 6u);
  std::map<int, int> seen;
  // The share of each sector must land within 0.015 of its weight, so the weights have to be
  // fractions of one. With 20000 draws the standard deviation of a share is at most sqrt(0.25 /
  // 20000), about 0.0035, which leaves the tolerance more than four deviations wide.
  const int n = 20000;
  for (int i = 0; i < n; ++i) ++seen[RewardGrant::DrawSector(world.GetRandom(), sectors)];
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(seen[i] / double(n), sectors[static_cast<std::size_t>(i)].weight, 0.015) << i;
}

// Walks the six sectors in table order and compares the player's data before and after each grant.
// The tip must carry the same amount as the grant, in the variant alternative that fits the type:
// an int for levels and diamonds, a double for gold.
TEST_F(PlayField, WheelPrizesGrantAndAnnounceByIndex) {
  const auto sectors = content::LoadRewardData().tables.wheel;
  struct Case {
    int index;
    float angle;
    RewardType type;
  };
  // Index, stop angle and prize type are pinned together, because the drawn index selects both the
  // angle and the prize. The angles do not follow the index order: index 0 is at 150 and index 5
  // at 30.
  const Case cases[] = {{0, 150, RewardType::SliceLv}, {1, 90, RewardType::Gold},
                        {2, 210, RewardType::Diamond}, {3, 330, RewardType::SliceLv},
                        {4, 270, RewardType::Gold},    {5, 30, RewardType::Diamond}};
  PlayerComponent& player = *PlayerComponent::Instance();
  for (const Case& c : cases) {
    const WheelSector& s = sectors[static_cast<std::size_t>(c.index)];
    EXPECT_EQ(s.angle, c.angle) << c.index;
    const int lv = Scene().sliceProhitLv;
    const double gold = Scene().goldNumber;
    const float diamonds = Record().DiamondNumber();
    // Read before the grant: a slice level prize raises income, so a later reading could differ
    // from the one the prize was computed from.
    const double hour = ProhitHelper::GetGoldProhit(Scene().boxNumber);
    const RewardTipArgs tip = RewardGrant::GrantSector(player, s);
    EXPECT_EQ(std::get<RewardType>(tip.kind), c.type) << c.index;
    EXPECT_FALSE(tip.PayMode());
    switch (c.type) {
      case RewardType::SliceLv:
        EXPECT_EQ(Scene().sliceProhitLv, lv + static_cast<int>(s.value));
        EXPECT_EQ(std::get<std::int32_t>(tip.value), static_cast<int>(s.value));
        break;
      case RewardType::Diamond:
        EXPECT_EQ(Record().DiamondNumber(), diamonds + s.value);
        EXPECT_EQ(std::get<std::int32_t>(tip.value), static_cast<int>(s.value));
        break;
      default:
        // For gold the sector's value is a divisor: 1 pays the whole amount and 2 would pay half.
        // The cards of the card box use their value as a factor instead.
        EXPECT_DOUBLE_EQ(Scene().goldNumber - gold, hour / s.value);
        EXPECT_DOUBLE_EQ(std::get<double>(tip.value), hour / s.value);
        break;
    }
  }
  EXPECT_EQ(sectors[3].value, 15);
  EXPECT_EQ(sectors[4].value, 1);
  EXPECT_EQ(sectors[5].value, 30);
  (void)player;
}

// --- The card box --------------------------------------------------------------------------

class CardBoxTest : public PlayField {
 protected:
  // The base set-up has to run first, since it provides the world these objects are created in.
  // The cards view is linked before any test calls Reset, which reorders the cards below it.
  void SetUp() override {
    PlayField::SetUp();
    SceneObject& root = world.CreateObject("CardBox");
    box = &root.AddComponent<CardBox>();
    SceneObject& view = world.CreateObject("Cards", &root.GetTransform());
    box->cardsView = engine::Ref<SceneObject>(&view);
    box->onKeyChange = [this] { ++keyChanges; };
  }
  /// A card with its back and its face, under the cards view.
  CardReward& AddCard(RewardType type, float value) {
    // The child names are part of the contract: the face text is looked up by the path
    // "Open/Text", so renaming a child here breaks the lookup. The button goes on before
    // CardReward, which wires it in its first frame.
    SceneObject& o =
        world.CreateObject("Card" + std::to_string(cards.size()), &box->cardsView->GetTransform());
    o.AddComponent<engine::Button>();
    world.CreateObject("NotOpen", &o.GetTransform());
    SceneObject& face = world.CreateObject("Open", &o.GetTransform());
    world.CreateObject("Icon", &face.GetTransform()).AddComponent<engine::Image>();
    world.CreateObject("Text", &face.GetTransform()).AddComponent<engine::Text>();
    CardReward& card = o.AddComponent<CardReward>();
    card.rewardType = type;
    card.value = value;
    card.box = engine::Ref<CardBox>(box);
    cards.push_back(&card);
    return card;
  }
  std::string FaceText(CardReward& c) {
    return SceneExtensions::FindInChild<engine::Text>(&c.Owner(), "Open/Text")->GetText();
  }
  CardBox* box = nullptr;
  // In the order of AddCard, which the shuffle leaves alone; the pointers refer to components that
  // live in the world.
  std::vector<CardReward*> cards;
  int keyChanges = 0;
};

// Four cards against three keys, so the last one must be refused until extra keys arrive. The
// fractions 2.9 and 12.5 show where a value is cut to a whole number and where it is kept.
TEST_F(CardBoxTest, CardsGrantOncePerKeyAndMergeByType) {
  CardReward& gold1 = AddCard(RewardType::Gold, 1);
  CardReward& lv = AddCard(RewardType::SliceLv, 2.9f);
  CardReward& gold2 = AddCard(RewardType::Gold, 2);
  CardReward& dia = AddCard(RewardType::Diamond, 12.5f);
  // Gives the cards their first frame before the box deals them.
  Frame();
  box->Reset(3);
  for (CardReward* c : cards) EXPECT_FALSE(c->IsOpen());

  // A gold card brings its factor times an hour of income at the moment it is opened.
  const double gold0 = Scene().goldNumber;
  const int lv0 = Scene().sliceProhitLv;
  // Taken before any card is opened. Opening the level card raises the income, so the two gold
  // cards pay by different rates, and the test needs both readings.
  const double hour1 = ProhitHelper::GetGoldProhitStage(0);
  gold1.Open();
  gold1.Open();  // open already: only the sound
  // Two calls to Open cost one key: 3 - 1 = 2.
  EXPECT_EQ(box->KeyNum, 2);
  lv.Open();
  const double hour2 = ProhitHelper::GetGoldProhitStage(0);
  EXPECT_GT(hour2, hour1);
  gold2.Open();
  EXPECT_EQ(box->KeyNum, 0);
  // One notification per key spent. Reset and the second Open of the same card add none.
  EXPECT_EQ(keyChanges, 3);
  const float diamonds = Record().DiamondNumber();
  dia.Open();  // no key left
  EXPECT_FALSE(dia.IsOpen());
  EXPECT_EQ(Record().DiamondNumber(), diamonds);

  // The first gold card pays 1 × the old rate and the second 2 × the raised rate. Using one rate
  // for both would miss the level card opened between them.
  EXPECT_DOUBLE_EQ(Scene().goldNumber, gold0 + hour1 * 1 + hour2 * 2);
  // 2.9 is truncated, not rounded: the level rises by 2, and the card's face says 2 as well.
  EXPECT_EQ(Scene().sliceProhitLv, lv0 + 2);
  EXPECT_EQ(FaceText(gold2), MathHelper::ToGoldUnitStr(hour2 * 2));  // what the card grants
  EXPECT_EQ(FaceText(lv), "2");
  // Gold first (won first), one entry for the two gold cards.
  ASSERT_EQ(box->args.size(), 2u);
  EXPECT_EQ(std::get<RewardType>(box->args[0].kind), RewardType::Gold);
  EXPECT_DOUBLE_EQ(std::get<double>(box->args[0].value), hour1 + hour2 * 2);
  EXPECT_EQ(std::get<RewardType>(box->args[1].kind), RewardType::SliceLv);
  EXPECT_EQ(std::get<std::int32_t>(box->args[1].value), 2);

  // The extra keys: once per showing.
  EXPECT_TRUE(box->WantsExtraKeys());
  // AddKeys reports whether it granted anything. The second call returns false and adds nothing,
  // so the count is 0 + 3 = 3, not 6.
  EXPECT_TRUE(box->AddKeys(3));
  EXPECT_FALSE(box->AddKeys(3));
  EXPECT_EQ(box->KeyNum, 3);
  dia.Open();
  // The face shows the whole part, 12, while the list entry keeps the full 12.5 as a float.
  // Diamonds are the third type won, hence index 2.
  EXPECT_EQ(FaceText(dia), "12");
  EXPECT_FLOAT_EQ(std::get<float>(box->args[2].value), 12.5f);
  EXPECT_FALSE(box->WantsExtraKeys());

  // A new showing: all face down, keys and list fresh.
  box->Reset(3);
  EXPECT_TRUE(box->args.empty());
  EXPECT_FALSE(box->isGetKey);
  for (CardReward* c : cards) EXPECT_FALSE(c->IsOpen());
}

TEST_F(CardBoxTest, TheCardButtonOpensTheCard) {
  CardReward& c = AddCard(RewardType::Diamond, 7);
  Frame();  // the card's first frame wires its button
  box->Reset(3);
  c.Owner().GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_TRUE(c.IsOpen());
  EXPECT_EQ(box->KeyNum, 2);
}

// Collects the sibling positions each card takes over 200 deals. With an even shuffle, the chance
// that a given card misses a given place every time is 0.75 to the power 200, about 1e-25, so a
// failure points to the shuffle and not to luck.
TEST_F(CardBoxTest, TheShuffleCanPutEveryCardEverywhere) {
  for (int i = 0; i < 4; ++i) AddCard(RewardType::Gold, 1);
  std::map<const CardReward*, std::set<int>> places;
  for (int i = 0; i < 200; ++i) {
    box->Reset(3);
    for (CardReward* c : cards) places[c].insert(c->GetTransform().ChildIndex());
  }
  for (CardReward* c : cards) EXPECT_EQ(places[c].size(), 4u);
}

// --- The carrot, the scale pulse, the decorative box ---------------------------------------

TEST_F(PlayField, ACarrotOnTwoPointsFliesOneLegAndBackAtTheNextShowing) {
  SceneObject& o = world.CreateObject("Carrot");
  // Inactive while it is set up, because activation starts the flight and needs the points to be
  // there already.
  o.SetActive(false);
  CarrotFly& carrot = o.AddComponent<CarrotFly>();
  carrot.points = {vec3(0, 0, 0), vec3(400, 0, 0)};
  o.SetActive(true);
  EXPECT_EQ(o.GetTransform().LocalPosition(), vec3(0, 0, 0));
  Run(2);
  const float mid = o.GetTransform().LocalPosition().x;
  // Wide bounds on purpose: they show that the carrot is on its way at 2 s without fixing the
  // easing of the leg.
  EXPECT_GT(mid, 50);
  EXPECT_LT(mid, 390);
  EXPECT_TRUE(o.ActiveSelf());
  Run(2.1f);
  // The leg takes about 4 s (2 + 2.1 covers it). On arrival the object deactivates itself and
  // flips isReverse, so the next activation flies from 400 back to 0 and flips it again.
  EXPECT_FALSE(o.ActiveSelf());
  EXPECT_EQ(o.GetTransform().LocalPosition(), vec3(400, 0, 0));
  EXPECT_TRUE(carrot.isReverse);
  o.SetActive(true);
  Run(4.1f);
  EXPECT_FALSE(o.ActiveSelf());
  EXPECT_EQ(o.GetTransform().LocalPosition(), vec3(0, 0, 0));
  EXPECT_FALSE(carrot.isReverse);
}

TEST_F(PlayField, AHiddenCarrotStopsAndItsKindPicksThePictures) {
  SceneObject& o = world.CreateObject("Carrot");
  o.SetActive(false);
  CarrotFly& carrot = o.AddComponent<CarrotFly>();
  auto& body = o.AddComponent<engine::Image>();
  carrot.carrotImage = engine::Ref<engine::Image>(&body);
  auto gold = std::make_shared<engine::Sprite>(), dia = std::make_shared<engine::Sprite>();
  // The order matters: the diamond carrot takes the second sprite.
  carrot.carrotSprites = {gold, dia};
  carrot.points = {vec3(0), vec3(100, 0, 0), vec3(200, 0, 0)};
  carrot.rewardType = RewardType::Diamond;
  o.SetActive(true);
  EXPECT_EQ(body.sprite, dia);
  Run(1);
  // Hiding it in mid-flight must stop the movement too; otherwise the position would keep changing
  // during the next second.
  o.SetActive(false);  // the player took it
  const vec3 at = o.GetTransform().LocalPosition();
  Run(1);
  EXPECT_EQ(o.GetTransform().LocalPosition(), at);
}

TEST_F(PlayField, TheScalePulseLoopsOrPlaysOnceFromItsStartScale) {
  for (AnimType type : {AnimType::Loop, AnimType::Once}) {
    SceneObject& o = world.CreateObject("Pulse");
    o.SetActive(false);
    ScaleEffect& fx = o.AddComponent<ScaleEffect>();
    fx.animType = type;
    // A scale other than 1, to show that activation sets the start scale instead of pulsing from
    // whatever the object had.
    o.GetTransform().SetLocalScale(vec3(3));
    o.SetActive(true);
    EXPECT_EQ(o.GetTransform().LocalScale(), vec3(1));
    Run(0.5f);
    EXPECT_NEAR(o.GetTransform().LocalScale().x, 1.2f, 0.01f);
    Run(0.5f);
    // The way up takes 0.5 s. At 1 s a loop has come back down to 1, while a single play stays at
    // 1.2.
    EXPECT_NEAR(o.GetTransform().LocalScale().x, type == AnimType::Loop ? 1.0f : 1.2f, 0.01f);
    o.SetActive(false);
    const vec3 at = o.GetTransform().LocalScale();
    Run(0.25f);
    EXPECT_EQ(o.GetTransform().LocalScale(), at);
  }
}

TEST_F(PlayField, TheDecorativeBoxStartsFromItsFirstFrameEachShowing) {
  SceneObject& o = world.CreateObject("Treasure");
  o.SetActive(false);
  auto& anim = o.AddComponent<engine::Animation>();
  engine::AnimationClip clip(TreasuerBox::kClip, 1.0f);
  // The clip has to be in the component before the object is activated, since activation plays it
  // by name.
  anim.AddClip(std::move(clip));
  o.AddComponent<TreasuerBox>();
  o.SetActive(true);
  EXPECT_TRUE(anim.IsPlaying(TreasuerBox::kClip));
  Run(0.5f);
  EXPECT_GT(anim.Time(), 0.3f);
  o.SetActive(false);
  // Hiding rewinds the clip and disables the component; the next showing enables it again and
  // starts near 0 instead of continuing from half way.
  EXPECT_EQ(anim.Time(), 0.0f);
  EXPECT_FALSE(anim.Enabled());
  o.SetActive(true);
  EXPECT_TRUE(anim.Enabled());
  EXPECT_LT(anim.Time(), 0.05f);
}

// --- Boosts --------------------------------------------------------------------------------

class BoostTest : public PlayField {
 protected:
  void SetUp() override {
    PlayField::SetUp();
    boost = &world.CreateObject("Boost").AddComponent<SkillBoost>();
    boost->onTick = [this](float left) { ticks.push_back(left); };
    boost->onEnd = [this] { ++ends; };
  }
  SkillBoost* boost = nullptr;
  std::vector<float> ticks;
  int ends = 0;
};

TEST_F(BoostTest, EachBoostsEndEffectUndoesItsStartEffect) {
  PlayerComponent& player = *PlayerComponent::Instance();
  player.ChangeGoldMultiple(0, 7);  // odd: 14 during the boost, 7 after
  const float rate = Scene().PerfectSliceRate();
  // Copies of the unboosted speeds. Doubling a float is exact, so the checks below can compare
  // with equality.
  struct {
    float maxStep, moveSpeed, sliceSpeed;
  } const k{Knife().maxStep, Knife().moveSpeed, Knife().sliceSpeed};
  struct Case {
    int index;
    float seconds;
  };
  // Boosts 0, 1 and 2 affect the perfect slice rate, the knife's movement and the gold multiple
  // respectively. Each pass also checks that the values of the other two stay as they were.
  for (const Case c : {Case{0, 90}, Case{1, 90}, Case{2, 120}}) {
    boost->UseSkill(c.index);
    EXPECT_EQ(boost->ActiveSkill(), c.index);
    EXPECT_EQ(Scene().PerfectSliceRate(), c.index == 0 ? 1.0f : rate);
    EXPECT_EQ(Knife().moveSpeed, c.index == 1 ? k.moveSpeed * 2 : k.moveSpeed);
    EXPECT_EQ(Knife().maxStep, c.index == 1 ? k.maxStep * 2 : k.maxStep);
    EXPECT_EQ(Knife().sliceSpeed, c.index == 1 ? k.sliceSpeed * 2 : k.sliceSpeed);
    EXPECT_EQ(Scene().goldMultiple, c.index == 2 ? 14 : 7);
    Run(c.seconds - 0.5f);
    // Tests whether a boost is running, not its number: the result is an optional, so boost 0
    // counts as true here. The time is now half a second before the end, and the next run passes
    // it by a tenth.
    EXPECT_TRUE(boost->ActiveSkill());
    Run(0.6f);
    EXPECT_FALSE(boost->ActiveSkill()) << c.index;
    EXPECT_EQ(Scene().PerfectSliceRate(), rate);
    EXPECT_EQ(Knife().moveSpeed, k.moveSpeed);
    EXPECT_EQ(Knife().maxStep, k.maxStep);
    EXPECT_EQ(Knife().sliceSpeed, k.sliceSpeed);
    EXPECT_EQ(Scene().goldMultiple, 7);
  }
  EXPECT_EQ(ends, 3);
}

TEST_F(BoostTest, TheCountdownShowsWholeSecondsDownToZero) {
  boost->UseSkill(0);
  Run(90.05f);
  // One tick per second, the first after a full second: 89, 88 and so on down to 0, which makes
  // 90. The extra 0.05 s above gives the last one room to arrive.
  ASSERT_EQ(ticks.size(), 90u);
  EXPECT_EQ(ticks.front(), 89);
  EXPECT_EQ(ticks.back(), 0);
  EXPECT_EQ(ends, 1);
}

TEST_F(BoostTest, ANewBoostEndsTheRunningOneFirst) {
  PlayerComponent::Instance()->ChangeGoldMultiple(0, 3);
  boost->UseSkill(2);
  Run(30);
  boost->UseSkill(0);
  // Boost 2 had doubled 3 to 6. Its end effect must run before boost 0 starts, or the doubled
  // value would stay behind.
  EXPECT_EQ(Scene().goldMultiple, 3);
  EXPECT_EQ(Scene().PerfectSliceRate(), 1.0f);
  EXPECT_EQ(ends, 1);
  // Only boost 0's timers remain: it ends 90 s after it started, not at boost 2's 120 s.
  Run(89.9f);
  EXPECT_EQ(boost->ActiveSkill(), 0);
  Run(0.2f);
  EXPECT_FALSE(boost->ActiveSkill());
  EXPECT_EQ(ends, 2);
}

TEST_F(BoostTest, ASceneSwitchOrAReincarnationEndsTheBoostFirst) {
  PlayerComponent& player = *PlayerComponent::Instance();
  const std::int32_t m = Scene().goldMultiple;
  boost->UseSkill(2);
  player.ChangeScene(1);
  EXPECT_FALSE(boost->ActiveSkill());
  // Read by index, because the current scene is now 1 and the boosted multiple belongs to scene 0.
  EXPECT_EQ(Record()[0].goldMultiple, m);
  player.ChangeScene(0);

  boost->UseSkill(0);
  player.ChangeTransLifeLv(0, Scene().transLifeLv + 1, false);
  EXPECT_FALSE(boost->ActiveSkill());
  EXPECT_EQ(Scene().PerfectSliceRate(), 0.4f);
  // A reincarnation sets the multiple from the new level. If the boost ended after that, its undo
  // would alter the fresh value, hence the order.
  EXPECT_EQ(Scene().goldMultiple, ProhitHelper::GetGoldMultiple(Scene().transLifeLv));

  const float speed = Knife().moveSpeed;
  boost->UseSkill(1);
  player.ChangeScene(1);
  EXPECT_EQ(Knife().moveSpeed, speed);
  EXPECT_EQ(ends, 3);
}

// Saving must not end the boost: the stored copy has its effect removed, while the running game
// keeps it.
TEST_F(BoostTest, ARecordSavedDuringABoostHoldsTheValuesWithoutIt) {
  auto store = std::make_shared<MemoryRecordStore>();
  PlayerComponent& player = *PlayerComponent::Instance();
  player.SetRecordStore(store);
  player.ChangeGoldMultiple(0, 5);
  boost->UseSkill(2);
  player.SaveRecord();
  auto saved = store->Load();
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)[0].goldMultiple, 5);
  EXPECT_EQ(Scene().goldMultiple, 10);  // the live record still boosted
  // Starting boost 0 ends boost 2, so the live multiple is back at 5 and the next save has just
  // the slice rate to correct: 0.4 stored against 1.0 live.
  boost->UseSkill(0);
  player.SaveRecord();
  saved = store->Load();
  EXPECT_EQ((*saved)[0].PerfectSliceRate(), 0.4f);
  EXPECT_EQ((*saved)[0].goldMultiple, 5);
  EXPECT_EQ(Scene().PerfectSliceRate(), 1.0f);
}

TEST(Boost, QuittingDuringABoostAndStartingAgainHasNoBoost) {
  engine::log::SetStderr(false);
  auto store = std::make_shared<MemoryRecordStore>();
  {
    // The world lives in its own block, so it is destroyed before the checks, which then rely on
    // the store alone.
    engine::World first{3};
    content::BuildGlobal(first);
    first.Frame(1.0f / 60);
    PlayerComponent::Instance()->SetRecordStore(store);
    auto& b = first.CreateObject("Boost").AddComponent<SkillBoost>();
    b.UseSkill(0);
    // Replaces boost 0 at once, so the quit happens with one boost ended early and another still
    // running. Neither may leave a trace in the saved record.
    b.UseSkill(2);
    first.Frame(1.0f / 60);
    // The test never calls SaveRecord itself; the record has to reach the store without it.
    first.NotifyQuit();
  }
  engine::log::SetStderr(true);
  auto saved = store->Load();
  ASSERT_TRUE(saved);
  EXPECT_EQ((*saved)[0].PerfectSliceRate(), 0.4f);
  EXPECT_EQ((*saved)[0].goldMultiple, ProhitHelper::GetGoldMultiple((*saved)[0].transLifeLv));
}

}  // namespace
}  // namespace game::test
