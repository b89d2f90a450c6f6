/*
 * Pins down an event bus whose handler lists are keyed by a name together with a list of argument
 * types. Static assertions settle which senders and handlers a typed key accepts; the tests then
 * register on one bus, send through it and compare what ran and in which order. Listener methods
 * write to the fixture's call log through a global pointer, so they may run only between SetUp and
 * TearDown. Expectations compare the whole log, so a test clears it before its next group of
 * sends.
 */
#include "game/core/event_component.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/math.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "game/core/event_id.h"
#include "game/economy/user_data.h"

using namespace game;

namespace {

// Listeners are built by AddComponent without arguments, so they find the running test's log here.
// Null outside a test, where calling a listener method would dereference it.
std::vector<std::string>* gCalls = nullptr;

// Three methods with three signatures, so an entry such as "A:user" shows both which listener ran
// and which argument list the send picked.
class Listener : public engine::Component {
 public:
  std::string label = "L";
  void OnPlayerData(const PlayerDataPtr&) { gCalls->push_back(label + ":player"); }
  void OnUserData(UserData&) { gCalls->push_back(label + ":user"); }
  void OnNone() { gCalls->push_back(label + ":none"); }
};

// Members are destroyed in reverse order, so the world and its components go before the log. The
// bus pointer does not own the component; it belongs to the world's "Global" object.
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

// Keys of the tests' own (an event without arguments under a name the game also uses).
const Event<> kGoldPing{"GoldChange"};
const Event<> kInitPing{"InitScene"};

// Turns "does this call compile" into a bool. It sees only the declaration of SendEvent: types
// must be refused by its signature or constraints, because an error raised inside its body would
// stop the build instead of giving false.
template <class E, class... A>
concept CanSend = requires(EventComponent& bus, const E& event, A&&... args) {
  bus.SendEvent(event, std::forward<A>(args)...);
};
template <class E, class F>
concept CanRegister = requires(EventComponent& bus, const E& event, F&& handler) {
  bus.RegisterEvent(event, std::forward<F>(handler));
};
template <class E, class M>
concept CanRegisterMember = requires(EventComponent& bus, const E& event, Listener* l, M m) {
  bus.RegisterEvent(event, l, m);
};

// A wrong argument type is a compile error, for senders and for handlers.
static_assert(CanSend<decltype(EventID::TryItem), int>);
// Implicit conversions between numbers do not count: std::size_t would convert to int in a plain
// call but is refused here, as is the float for an int below.
static_assert(!CanSend<decltype(EventID::TryItem), std::size_t>);
static_assert(!CanSend<decltype(EventID::TryItem)>);
static_assert(CanSend<decltype(EventID::GoldChange), PlayerDataPtr&>);
static_assert(CanSend<decltype(EventID::GoldChange), const PlayerDataPtr&>);
static_assert(!CanSend<decltype(EventID::GoldChange), UserData&>);
static_assert(!CanSend<decltype(EventID::GoldChange), PlayerData&>);
static_assert(CanSend<decltype(EventID::SliceProhit), int, engine::vec3>);
static_assert(!CanSend<decltype(EventID::SliceProhit), float, engine::vec3>);
static_assert(CanRegister<decltype(EventID::TryItem), void (*)(int)>);
// Widening is refused as well: the event carries an int, and a handler taking std::int64_t could
// be called with one, yet it may not register.
static_assert(!CanRegister<decltype(EventID::TryItem), void (*)(std::int64_t)>);
static_assert(!CanRegister<decltype(EventID::FruitsChange), void (*)(UserData&)>);
static_assert(CanRegister<decltype(EventID::FruitsChangeForUser), void (*)(UserData&)>);
static_assert(
    CanRegisterMember<decltype(EventID::FruitsChange), void (Listener::*)(const PlayerDataPtr&)>);
static_assert(!CanRegisterMember<decltype(EventID::FruitsChange), void (Listener::*)(UserData&)>);
// OpenBoxEnd carries no arguments, so a handler that asks for one has nothing to receive.
static_assert(!CanRegisterMember<decltype(EventID::OpenBoxEnd), void (Listener::*)(UserData&)>);

TEST(EventKeyTest, ANameWithTwoArgumentListsIsTwoKeys) {
  EXPECT_EQ(EventID::FruitsChange.Name(), EventID::FruitsChangeForUser.Name());
  EXPECT_NE(EventID::FruitsChange.Id(), EventID::FruitsChangeForUser.Id());
  EXPECT_EQ(EventID::ChangeSliceNum.Name(), EventID::ChangeSliceNumForScene.Name());
  EXPECT_NE(EventID::ChangeSliceNum.Id(), EventID::ChangeSliceNumForScene.Id());
  // A key made again from the same name and types is the same key.
  EXPECT_EQ(Event<PlayerDataPtr>{"GoldChange"}.Id(), EventID::GoldChange.Id());
  // Same name, but an empty argument list, so the tests' ping never reaches handlers of the game's
  // GoldChange key.
  EXPECT_NE(kGoldPing.Id(), EventID::GoldChange.Id());
}

TEST_F(EventTest, SendReachesOnlyTheSameNameAndSignature) {
  Listener& a = MakeListener("A");
  bus->RegisterEvent(EventID::FruitsChange, &a, &Listener::OnPlayerData);
  bus->RegisterEvent(EventID::FruitsChangeForUser, &a, &Listener::OnUserData);
  bus->RegisterEvent(EventID::KnifesChange, &a, &Listener::OnPlayerData);
  UserData user;
  bus->SendEvent(EventID::FruitsChangeForUser, user);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:user"}));
  calls.clear();
  bus->SendEvent(EventID::FruitsChange, user.GetPlayerDataPtr(0));
  EXPECT_EQ(calls, (std::vector<std::string>{"A:player"}));
  calls.clear();

  // By name: the same lists as the key with the name and the send's argument types.
  bus->SendEvent("FruitsChange", user);
  bus->SendEvent("FruitsChange", user.GetPlayerDataPtr(0));
  EXPECT_EQ(calls, (std::vector<std::string>{"A:user", "A:player"}));
  calls.clear();
  // With a bare name the argument types come from the method's parameters. OnUserData therefore
  // joins the list of KnifesChangeForUser, while OnPlayerData, registered above, stays alone under
  // KnifesChange and is not called.
  bus->RegisterEvent("KnifesChange", &a, &Listener::OnUserData);
  bus->SendEvent(EventID::KnifesChangeForUser, user);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:user"}));
  calls.clear();

  // Capturing starts here, so the error counts below cover only the sends that follow.
  engine::log::Capture log;
  bus->SendEvent("Nobody", user);  // no handler under any argument list: silent
  EXPECT_TRUE(log.Errors().empty());
  // Handlers under other argument types only: almost surely a wrong type, logged once.
  bus->SendEvent("FruitsChange");
  bus->SendEvent("FruitsChange", 1, 2);
  bus->SendEvent("FruitsChange");
  EXPECT_TRUE(calls.empty());
  // Three sends but two errors: the empty argument list is reported at its first send and not
  // repeated at the third, while (int, int) is a mismatch of its own.
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_NE(log.Errors()[0].find("\"FruitsChange\""), std::string::npos) << log.Errors()[0];
  EXPECT_NE(log.Errors()[1].find("(int, int)"), std::string::npos) << log.Errors()[1];
  EXPECT_NE(log.Errors()[1].find("game::UserData"), std::string::npos) << log.Errors()[1];
}

TEST_F(EventTest, TwiceRegisteredRunsTwiceAndOneUnregisterRemovesOneEntry) {
  Listener& a = MakeListener("A");
  Listener& b = MakeListener("B");
  bus->RegisterEvent(kGoldPing, &a, &Listener::OnNone);
  bus->RegisterEvent(kGoldPing, &b, &Listener::OnNone);
  bus->RegisterEvent(kGoldPing, &a, &Listener::OnNone);
  bus->SendEvent(kGoldPing);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:none", "B:none", "A:none"}));

  calls.clear();
  // The list is A, B, A. Removing the last match leaves A, B; removing the first would leave B, A
  // and fail the order check below.
  bus->UnregisterEvent(kGoldPing, &a, &Listener::OnNone);  // the last A entry
  bus->SendEvent(kGoldPing);
  EXPECT_EQ(calls, (std::vector<std::string>{"A:none", "B:none"}));

  calls.clear();
  // Unregistering something that is not in the list, or under a name without lists, is a quiet
  // no-op and must not disturb the entries that remain.
  bus->UnregisterEvent("GoldChange", &a, &Listener::OnUserData);  // never registered
  bus->UnregisterEvent("Nobody", &a, &Listener::OnNone);
  bus->UnregisterEvent(kGoldPing, &a, &Listener::OnNone);
  bus->UnregisterEvent(kGoldPing, &b, &Listener::OnNone);
  bus->SendEvent(kGoldPing);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(bus->HandlerCount(kGoldPing), 0u);
}

TEST_F(EventTest, LambdasAreAnonymousUnlessKeptOrGivenAnIdentity) {
  int runs = 0;
  // The returned handler carries the identity of this registration; keeping it is what makes a
  // later unregister possible for a lambda.
  auto kept = bus->RegisterEvent(EventID::OpenBoxEnd, [&] { ++runs; });
  bus->RegisterEvent(EventID::OpenBoxEnd, [&] { runs += 10; });
  bus->UnregisterEvent(EventID::OpenBoxEnd, [&] { ++runs; });  // a different lambda: no match
  bus->SendEvent(EventID::OpenBoxEnd);
  // Both lambdas are still registered, so one send adds 1 and 10. Once the kept one is gone, the
  // next send adds only 10, giving 21.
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
  // Only the address and the number 7 are compared, so an empty lambda removes the real one. The
  // send of 4 then finds no handler and runs stays 3.
  bus->UnregisterEvent(EventID::TryItem, EventComponent::Handler<int>(&owner, 7, [](int) {}));
  bus->SendEvent(EventID::TryItem, 4);
  EXPECT_EQ(runs, 3);
}

TEST_F(EventTest, NestedSendsFinishBeforeTheNextHandler) {
  auto player = std::make_shared<PlayerData>();
  // Nested sends run to their end inside this handler. A bus that queued them would log
  // "panel:init" before "lv" and "multiple".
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
  bus->RegisterEvent(kInitPing, [&] {
    calls.push_back("first");
    // The send in progress keeps to the list it started with: "late" is not called yet, and
    // "removed" still is, although it has already been unregistered.
    bus->RegisterEvent(kInitPing, &late, &Listener::OnNone);
    bus->UnregisterEvent(kInitPing, &removed, &Listener::OnNone);
  });
  bus->RegisterEvent(kInitPing, &removed, &Listener::OnNone);
  bus->SendEvent(kInitPing);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "removed:none"}));
  calls.clear();
  bus->SendEvent(kInitPing);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late:none"}));
  // The second send ran the first handler again, which added "late" once more and found no
  // "removed" to take out: first, late, late.
  EXPECT_EQ(bus->HandlerCount(kInitPing), 3u);
}

TEST_F(EventTest, AFailingHandlerStopsTheSendAndReachesTheSender) {
  bus->RegisterEvent(kGoldPing, [&] { calls.push_back("a"); });
  bus->RegisterEvent(kGoldPing, [&] { throw std::runtime_error("handler failed"); });
  bus->RegisterEvent(kGoldPing, [&] { calls.push_back("c"); });
  // The exception passes through SendEvent to the caller, and the handlers after the failing one
  // are skipped, so "c" is missing from the log.
  EXPECT_THROW(bus->SendEvent(kGoldPing), std::runtime_error);
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  // The bus is intact: registering after a failed send works without copying surprises.
  bus->RegisterEvent(kGoldPing, [&] { calls.push_back("d"); });
  // All three earlier entries are kept, including the one that threw, and "d" makes four.
  EXPECT_EQ(bus->HandlerCount(kGoldPing), 4u);
}

TEST_F(EventTest, ArgumentsAndDestroyedTargets) {
  // A non-const lvalue is the sender's object; an rvalue is a copy for the send.
  bus->RegisterEvent(EventID::DiamondChange, [](UserData& u) { u.sliceNum += 1; });
  // A generic handler fits whatever it can be called with.
  int generic = 0;
  bus->RegisterEvent(EventID::DiamondChange, [&](auto&) { ++generic; });
  UserData user;
  bus->SendEvent(EventID::DiamondChange, user);
  // The handler increments a temporary here, so user.sliceNum stays at the 1 set by the send
  // before, while the generic handler counts both sends.
  bus->SendEvent(EventID::DiamondChange, UserData{});
  EXPECT_EQ(user.sliceNum, 1);
  EXPECT_EQ(generic, 2);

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
  // The key names plain std::string, yet a handler taking it by const reference fits. The ints add
  // up to 3, giving "3x".
  const Event<int, int, std::string> threeArguments{"Three"};
  bus->RegisterEvent(threeArguments,
                     [&](int a, int b, const std::string& s) { text = std::to_string(a + b) + s; });
  bus->SendEvent(threeArguments, 1, 2, std::string("x"));
  EXPECT_EQ(text, "3x");

  // A handler whose target was destroyed does nothing.
  Listener& gone = MakeListener("gone");
  bus->RegisterEvent(EventID::OpenBoxEnd, &gone, &Listener::OnNone);
  // The target goes away only with the flush, and its handler is never unregistered. The bus
  // itself has to notice that the target is gone.
  world.Destroy(gone.Owner());
  world.FlushDestroyed();
  bus->SendEvent(EventID::OpenBoxEnd);
  EXPECT_TRUE(calls.empty());
}

// Sends by name match on these exact strings, so a value must keep its spelling even where it
// differs from the constant, as in "ChangePerfactSliceNumber". The last check covers a value that
// equals its constant's name.
TEST(EventIDTest, ValuesThatDifferFromTheirNames) {
  EXPECT_EQ(EventID::CurBoardChange.Name(), "UseBoard");
  EXPECT_EQ(EventID::CurKnifeChange.Name(), "UseKnife");
  EXPECT_EQ(EventID::CurFruitChange.Name(), "UseFruit");
  EXPECT_EQ(EventID::ChangeSliceNum.Name(), "ChangeSliceNumber");
  EXPECT_EQ(EventID::ChangeSliceFruitNum.Name(), "ChangeSliceFruitNumber");
  EXPECT_EQ(EventID::ChangePerfectSliceNum.Name(), "ChangePerfactSliceNumber");
  EXPECT_EQ(EventID::TransLifeLvChange.Name(), "TransLifeLvChange");
}

}  // namespace
