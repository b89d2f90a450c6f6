#include "game/core/event_component.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/math.h"
#include "engine/scene/world.h"
#include "game/core/event_id.h"
#include "game/economy/user_data.h"

using namespace game;

namespace {

std::vector<std::string>* gCalls = nullptr;

class Listener : public engine::Component {
 public:
  std::string label = "L";
  void OnPlayerData(const PlayerDataPtr&) { gCalls->push_back(label + ":player"); }
  void OnUserData(UserData&) { gCalls->push_back(label + ":user"); }
  void OnNone() { gCalls->push_back(label + ":none"); }
};

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls = &calls;
    bus = &world.CreateObject("Global").AddComponent<EventComponent>();
  }
  void TearDown() override { gCalls = nullptr; }
  Listener& MakeListener(const std::string& label) {
    auto& l = world.CreateObject(label).AddComponent<Listener>();
    l.label = label;
    return l;
  }

  std::vector<std::string> calls;
  engine::World world;
  EventComponent* bus = nullptr;
};

TEST_F(EventTest, SendReachesOnlyTheSameNameAndSignature) {
  Listener& a = MakeListener("A");
  bus->RegisterEvent(EventID::FruitsChange, &a, &Listener::OnPlayerData);
  bus->RegisterEvent(EventID::FruitsChange, &a, &Listener::OnUserData);
  bus->RegisterEvent(EventID::KnifesChange, &a, &Listener::OnPlayerData);
  UserData user;
  bus->SendEvent(EventID::FruitsChange, user);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:user"}));
  calls.clear();
  bus->SendEvent(EventID::FruitsChange, user.GetPlayerDataPtr(0));
  EXPECT_EQ(calls, (std::vector<std::string>{"A:player"}));
  calls.clear();
  bus->SendEvent(EventID::FruitsChange);        // no zero-argument handler
  bus->SendEvent(EventID::FruitsChange, 1, 2);  // nor an (int, int) one
  bus->SendEvent("Nobody", user);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventTest, TwiceRegisteredRunsTwiceAndOneUnregisterRemovesOneEntry) {
  Listener& a = MakeListener("A");
  Listener& b = MakeListener("B");
  bus->RegisterEvent(EventID::GoldChange, &a, &Listener::OnNone);
  bus->RegisterEvent(EventID::GoldChange, &b, &Listener::OnNone);
  bus->RegisterEvent(EventID::GoldChange, &a, &Listener::OnNone);
  bus->SendEvent(EventID::GoldChange);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:none", "B:none", "A:none"}));

  calls.clear();
  bus->UnregisterEvent(EventID::GoldChange, &a, &Listener::OnNone);  // the last A entry
  bus->SendEvent(EventID::GoldChange);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:none", "B:none"}));

  calls.clear();
  bus->UnregisterEvent(EventID::GoldChange, &a, &Listener::OnUserData);  // never registered
  bus->UnregisterEvent("Nobody", &a, &Listener::OnNone);
  bus->UnregisterEvent(EventID::GoldChange, &a, &Listener::OnNone);
  bus->UnregisterEvent(EventID::GoldChange, &b, &Listener::OnNone);
  bus->SendEvent(EventID::GoldChange);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(bus->HandlerCount<>(EventID::GoldChange), 0u);
}

TEST_F(EventTest, LambdasAreAnonymousUnlessKeptOrGivenAnIdentity) {
  int runs = 0;
  auto kept = bus->RegisterEvent(EventID::OpenBoxEnd, [&] { ++runs; });
  bus->RegisterEvent(EventID::OpenBoxEnd, [&] { runs += 10; });
  bus->UnregisterEvent(EventID::OpenBoxEnd, [&] { ++runs; });  // a different lambda: no match
  bus->SendEvent(EventID::OpenBoxEnd);
  EXPECT_EQ(runs, 11);
  bus->UnregisterEvent(EventID::OpenBoxEnd, kept);
  bus->SendEvent(EventID::OpenBoxEnd);
  EXPECT_EQ(runs, 21);

  // An explicit identity is found again from a fresh callable.
  const int owner = 0;
  bus->RegisterEvent(EventID::TryItem,
                     EventComponent::Handler<int>(&owner, 7, [&](int id) { runs = id; }));
  bus->SendEvent(EventID::TryItem, 3);
  EXPECT_EQ(runs, 3);
  bus->UnregisterEvent(EventID::TryItem, EventComponent::Handler<int>(&owner, 7, [](int) {}));
  bus->SendEvent(EventID::TryItem, 4);
  EXPECT_EQ(runs, 3);
}

TEST_F(EventTest, NestedSendsFinishBeforeTheNextHandler) {
  auto player = std::make_shared<PlayerData>();
  bus->RegisterEvent(EventID::InitScene, [&](const PlayerDataPtr& p) {
    calls.push_back("player:init");
    bus->SendEvent(EventID::SliceProhitLvChange, p);
    bus->SendEvent(EventID::GoldMultipleChange, p);
  });
  bus->RegisterEvent(EventID::SliceProhitLvChange,
                     [&](const PlayerDataPtr&) { calls.push_back("lv"); });
  bus->RegisterEvent(EventID::GoldMultipleChange,
                     [&](const PlayerDataPtr&) { calls.push_back("multiple"); });
  bus->RegisterEvent(EventID::InitScene,
                     [&](const PlayerDataPtr&) { calls.push_back("panel:init"); });
  bus->SendEvent(EventID::InitScene, player);
  EXPECT_EQ(calls, (std::vector<std::string>{"player:init", "lv", "multiple", "panel:init"}));
}

TEST_F(EventTest, ChangesDuringASendApplyFromTheNextSend) {
  Listener& late = MakeListener("late");
  Listener& removed = MakeListener("removed");
  bus->RegisterEvent(EventID::InitScene, [&] {
    calls.push_back("first");
    bus->RegisterEvent(EventID::InitScene, &late, &Listener::OnNone);
    bus->UnregisterEvent(EventID::InitScene, &removed, &Listener::OnNone);
  });
  bus->RegisterEvent(EventID::InitScene, &removed, &Listener::OnNone);
  bus->SendEvent(EventID::InitScene);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "removed:none"}));
  calls.clear();
  bus->SendEvent(EventID::InitScene);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late:none"}));
  EXPECT_EQ(bus->HandlerCount<>(EventID::InitScene), 3u);
}

TEST_F(EventTest, AFailingHandlerStopsTheSendAndReachesTheSender) {
  bus->RegisterEvent(EventID::GoldChange, [&] { calls.push_back("a"); });
  bus->RegisterEvent(EventID::GoldChange, [&] { throw std::runtime_error("handler failed"); });
  bus->RegisterEvent(EventID::GoldChange, [&] { calls.push_back("c"); });
  EXPECT_THROW(bus->SendEvent(EventID::GoldChange), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  // The bus is intact: registering after a failed send works without copying surprises.
  bus->RegisterEvent(EventID::GoldChange, [&] { calls.push_back("d"); });
  EXPECT_EQ(bus->HandlerCount<>(EventID::GoldChange), 4u);
}

TEST_F(EventTest, ArgumentsAndDestroyedTargets) {
  // A non-const lvalue is the sender's object; an rvalue is a copy for the send.
  bus->RegisterEvent(EventID::DiamondChange, [](UserData& u) { u.sliceNum += 1; });
  UserData user;
  bus->SendEvent(EventID::DiamondChange, user);
  bus->SendEvent(EventID::DiamondChange, UserData{});
  EXPECT_EQ(user.sliceNum, 1);

  int kind = -1;
  engine::vec3 point{};
  bus->RegisterEvent(EventID::SliceProhit, [&](int k, engine::vec3 p) {
    kind = k;
    point = p;
  });
  bus->SendEvent(EventID::SliceProhit, 1, engine::vec3(4, 5, 0));
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(point, engine::vec3(4, 5, 0));

  std::string text;
  bus->RegisterEvent(EventID::GetItem,
                     [&](int a, int b, const std::string& s) { text = std::to_string(a + b) + s; });
  bus->SendEvent(EventID::GetItem, 1, 2, std::string("x"));
  EXPECT_EQ(text, "3x");

  // A handler whose target was destroyed does nothing.
  Listener& gone = MakeListener("gone");
  bus->RegisterEvent(EventID::OpenBoxEnd, &gone, &Listener::OnNone);
  world.Destroy(gone.Owner());
  world.FlushDestroyed();
  bus->SendEvent(EventID::OpenBoxEnd);
  EXPECT_TRUE(calls.empty());
}

TEST(EventIDTest, ValuesThatDifferFromTheirNames) {
  EXPECT_EQ(EventID::CurBoardChange, "UseBoard");
  EXPECT_EQ(EventID::CurKnifeChange, "UseKnife");
  EXPECT_EQ(EventID::CurFruitChange, "UseFruit");
  EXPECT_EQ(EventID::ChangeSliceNum, "ChangeSliceNumber");
  EXPECT_EQ(EventID::ChangeSliceFruitNum, "ChangeSliceFruitNumber");
  EXPECT_EQ(EventID::ChangePerfectSliceNum, "ChangePerfactSliceNumber");
  EXPECT_EQ(EventID::TransLifeLvChange, "TransLifeLvChange");
}

}  // namespace
