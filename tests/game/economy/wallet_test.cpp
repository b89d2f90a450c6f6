// The purchase rule: what a balance pays, what it never pays, the shortage toast and the
// ledger's events; the toasts of one world never reach another's.

#include "game/economy/wallet.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/economy/economy_texts.h"
#include "game/economy/player_fixture.h"
#include "game/economy/toast.h"

namespace game::test {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

class WalletTest : public PlayerFixture {
 protected:
  // The handler copies each text because a string_view need not outlive the call. The shortage
  // texts are set per world, so the tests compare toasts with words they chose themselves.
  WalletTest() {
    Init();
    Toasts::Of(world).SetHandler([this](std::string_view t) { toasts.emplace_back(t); });
    EconomyTexts::Of(world).goldLess = "gold short";
    EconomyTexts::Of(world).diamondLess = "diamonds short";
  }

  Wallet& wallet() { return Wallet::Of(world); }

  std::vector<std::string> toasts;
};

TEST_F(WalletTest, PaysWhatTheBalanceReachesAndNeverANonFinitePriceOrANaNBalance) {
  struct Case {
    const char* what;
    Currency currency;
    double have, price;
    bool pays;
    // The balance expected after TryPay; a refused payment must leave it equal to have, as 40
    // stays 40 at a price of 40.5.
    double after;
  };
  const double nan = std::nan("");
  // A plain have >= price test would accept two of the infinite rows: infinity reaches infinity
  // and would leave NaN, and 40 reaches minus infinity and would leave plus infinity. The diamond
  // price 1e39 lies above the float maximum of about 3.4e38, and the balance is stored as a float,
  // so that row expects 1e30f and not 1e30.
  const Case cases[] = {
      {"gold, exactly the price", Currency::Gold, 40, 40, true, 0},
      {"gold, short by a half", Currency::Gold, 40, 40.5, false, 40},
      {"gold, an infinite price", Currency::Gold, kInf, kInf, false, kInf},
      {"gold, a NaN price", Currency::Gold, 40, nan, false, 40},
      {"gold, a negative infinite price", Currency::Gold, 40, -kInf, false, 40},
      {"diamonds, compared as floats", Currency::Diamond, 9, 2.5, true, 6.5},
      {"diamonds, short", Currency::Diamond, 4, 5, false, 4},
      {"diamonds, a price past the float range", Currency::Diamond, 1e30, 1e39, false, 1e30f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    toasts.clear();
    if (c.currency == Currency::Gold)
      Scene(0).goldNumber = c.have;
    else
      Record().SetDiamondNumber(static_cast<float>(c.have));
    EXPECT_EQ(wallet().Reaches(c.currency, c.price), c.pays);
    EXPECT_TRUE(toasts.empty()) << "Reaches shows nothing";
    EXPECT_EQ(wallet().TryPay(c.currency, c.price), c.pays);
    const double after =
        c.currency == Currency::Gold ? Scene(0).goldNumber : Record().DiamondNumber();
    EXPECT_EQ(after, c.after);
    const std::string shortage = c.currency == Currency::Gold ? "gold short" : "diamonds short";
    EXPECT_EQ(toasts, c.pays ? std::vector<std::string>{} : std::vector<std::string>{shortage});
  }
  // A NaN balance cannot be a row of the table: NaN does not equal even itself, so comparing the
  // balance afterwards would fail although nothing had touched it.
  Scene(0).goldNumber = nan;  // e.g. from a damaged record
  EXPECT_FALSE(wallet().TryPay(Currency::Gold, 1));
}

TEST_F(WalletTest, GoldComesFromTheCurrentSceneUnlessOneIsNamedAndGoesThroughTheLedger) {
  EventRecorder rec(*bus, kLedgerEvents);
  Scene(0).goldNumber = 10;
  Scene(1).goldNumber = 100;
  // With no scene named, the 10 gold of scene 0 cannot pay 50; the next call names scene 1, which
  // goes from 100 to 50.
  EXPECT_FALSE(wallet().TryPay(Currency::Gold, 50));
  EXPECT_TRUE(wallet().TryPay(Currency::Gold, 50, 1));
  EXPECT_EQ(Scene(0).goldNumber, 10);
  EXPECT_EQ(Scene(1).goldNumber, 50);
  // Neither the direct writes to goldNumber nor the refused payment may add an event. The check is
  // fatal because the next one reads seen[0].
  ASSERT_EQ(rec.Names(), std::vector<std::string>{"GoldChange"});
  EXPECT_EQ(rec.seen[0].scene.goldNumber, 50) << "listeners read the new balance";
  EXPECT_TRUE(wallet().Afford(Currency::Gold, 50, 1));
  EXPECT_EQ(Scene(1).goldNumber, 50) << "Afford takes nothing";
  EXPECT_EQ(toasts, std::vector<std::string>{"gold short"});
}

TEST(Toasts, EachWorldShowsItsOwnAndAWorldWithoutAHandlerLogs) {
  std::vector<std::string> first, second;
  engine::World a;
  Toasts::Of(a).SetHandler([&](std::string_view t) { first.emplace_back(t); });
  {
    engine::World b;  // the newest world is the current one
    Toasts::Of(b).SetHandler([&](std::string_view t) { second.emplace_back(t); });
    Toast("to b");
    Toasts::Of(a).Show("to a");
    const ToastHandler previous = Toasts::Of(b).SetHandler(nullptr);
    EXPECT_TRUE(previous);
    Toast("to b's log");
  }
  // With b destroyed, a is the current world again, so the free function reaches a's handler.
  Toast("to a again");
  EXPECT_EQ(first, (std::vector<std::string>{"to a", "to a again"}));
  EXPECT_EQ(second, std::vector<std::string>{"to b"});
}

}  // namespace
}  // namespace game::test
