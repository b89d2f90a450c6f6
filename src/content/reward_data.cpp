/*
 * Reads the reward tables from JSON and checks them on the way in. Parsing from text and loading
 * from disk both end in ReadRewardData, which passes one RewardData through a reader for each
 * section. Each reader lists the keys it accepts and gives every number a range, so code that uses
 * the tables can rely on those limits.
 */
#include "content/reward_data.h"

#include <cmath>

#include "content/data_reader.h"

namespace content {

namespace {

using game::RewardType;

RewardType ReadPrize(const Node& n) {
  return n.Enum<RewardType>({{"Gold", RewardType::Gold},
                             {"Diamond", RewardType::Diamond},
                             {"SliceLv", RewardType::SliceLv}});
}

void ReadWheel(const Node& n, RewardData& d) {
  const std::vector<Node> sectors = n.Items(1);
  // The sum is compared with a tolerance of 0.001 because float weights rarely add up to exactly
  // 1: three of 0.3333 pass, three of 0.33 do not.
  float total = 0;
  for (const Node& s : sectors) {
    s.AllowOnly({"weight", "angle", "prize", "value", "color"});
    game::WheelSector w;
    w.weight = s["weight"].Float(0, 1);
    w.angle = s["angle"].Float(-360, 360);
    w.prize = ReadPrize(s["prize"]);
    // A Gold prize divides an hour of income by its value: it must be positive.
    w.value = s["value"].Float(w.prize == RewardType::Gold ? 1e-3f : 0, 1e6f);
    total += w.weight;
    // Sector and colour are appended together, so the same index finds both; adding to one list
    // alone would shift the colours.
    d.tables.wheel.push_back(w);
    d.wheelColors.push_back(s["color"].Color());
  }
  // The draw steps in thousandths; weights that do not add up to one leave some draws to
  // sector 0 or to none.
  if (std::abs(total - 1.0f) > 1e-3f) n.Fail("the sector weights must add up to 1");
}

void ReadCards(const Node& n, RewardData& d) {
  for (const Node& c : n.Items(3)) {
    c.AllowOnly({"type", "value"});
    // Zero is accepted for every card prize, Gold included, unlike on the wheel.
    d.tables.cards.push_back({ReadPrize(c["type"]), c["value"].Float(0, 1e6f)});
  }
}

void ReadBoosts(const Node& n, RewardData& d) {
  const std::vector<Node> boosts = n.Items();
  // The table has a fixed size and is filled by position, so the order in the file decides which
  // boost is which. Checking the count first keeps the loop from writing past the end.
  if (boosts.size() != d.tables.boosts.size()) n.Fail("there are exactly three boosts");
  for (std::size_t i = 0; i < boosts.size(); ++i) {
    boosts[i].AllowOnly({"seconds", "weight"});
    d.tables.boosts[i] = {boosts[i]["seconds"].Float(1, 3600), boosts[i]["weight"].Float(0, 1)};
  }
}

void ReadPrices(const Node& n, RewardData& d) {
  n.AllowOnly({"trial", "gold", "wheel", "keys", "boost", "carrotGold"});
  game::RewardTables& t = d.tables;
  t.trialPrice = n["trial"].Int(0, 100000);
  t.goldPrice = n["gold"].Int(0, 100000);
  t.wheelPrice = n["wheel"].Int(0, 100000);
  t.keysPrice = n["keys"].Int(0, 100000);
  t.boostPrice = n["boost"].Int(0, 100000);
  t.carrotGoldPrice = n["carrotGold"].Int(0, 100000);
}

void ReadCarrot(const Node& n, RewardData& d) {
  n.AllowOnly({"chance", "goldChance", "goldSeconds", "diamonds", "path"});
  game::RewardTables& t = d.tables;
  t.carrotChance = n["chance"].Float(0, 1);
  t.carrotGoldChance = n["goldChance"].Float(0, 1);
  t.carrotGoldSeconds = n["goldSeconds"].Float(0, 86400);
  const std::vector<Node> range = n["diamonds"].Items();
  if (range.size() != 2) n["diamonds"].Fail("the diamonds are [least, most]");
  t.carrotDiamondsMin = range[0].Int(0, 100000);
  // The minimum just read is the lower limit here, so the range can never be reversed: [5, 5] is
  // accepted and [5, 3] is refused. The two reads must stay in this order.
  t.carrotDiamondsMax = range[1].Int(t.carrotDiamondsMin, 100000);
  for (const Node& p : n["path"].Items(2)) d.tables.carrotPath.push_back(p.Vec3());
}

RewardData ReadRewardData(const DataFile& file) {
  const Node root = file.Root();
  root.AllowOnly({"wheel", "cards", "boosts", "prices", "keys", "carrot"});
  RewardData d;
  ReadWheel(root["wheel"], d);
  ReadCards(root["cards"], d);
  ReadBoosts(root["boosts"], d);
  ReadPrices(root["prices"], d);
  const Node keys = root["keys"];
  keys.AllowOnly({"perShowing", "extra"});
  // A showing grants at least one key, while the extra keys may be zero.
  d.tables.cardKeys = keys["perShowing"].Int(1, 100);
  d.tables.extraKeys = keys["extra"].Int(0, 100);
  ReadCarrot(root["carrot"], d);
  return d;
}

}  // namespace

RewardData ParseRewardData(std::string_view text, std::string fileName) {
  return ReadRewardData(DataFile(text, std::move(fileName)));
}

RewardData LoadRewardData() { return ReadRewardData(DataFile::Load(DataDir() / "rewards.json")); }

}  // namespace content
