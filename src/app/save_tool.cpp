// idlechop save show|export|import: the stored record as JSON, as its base64 text, or
// replaced by a checked base64 text. Exit codes: 0 done, 1 no stored record, 2 anything that
// cannot be done (the store is then left exactly as it was).

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "app/options.h"
#include "engine/platform/settings_store.h"
#include "game/core/player_prefs_serializer.h"
#include "game/economy/user_data_codec.h"
#include "game/economy/user_data_start.h"

namespace app {
namespace {

// A small JSON writer: members in the record's order, doubles with 17 significant digits.
class Json {
 public:
  void Open(char bracket) {
    Separate();
    out_ += bracket;
    first_ = true;
    ++depth_;
  }
  void Close(char bracket) {
    --depth_;
    if (!first_) Newline();
    out_ += bracket;
    first_ = false;
  }
  void Key(std::string_view k) {
    Separate();
    out_ += '"';
    out_ += k;  // member names and decimal ids need no escaping
    out_ += "\": ";
    keyed_ = true;
  }
  void Raw(std::string_view v) {
    Separate();
    out_ += v;
  }
  void Int(std::int64_t v) { Raw(std::to_string(v)); }
  void Bool(bool v) { Raw(v ? "true" : "false"); }
  void Double(double v) {
    char buf[40];
    if (std::isfinite(v))
      std::snprintf(buf, sizeof buf, "%.17g", v);
    else  // JSON has no non-finite numbers
      std::snprintf(buf, sizeof buf, "\"%s\"",
                    std::isnan(v) ? "NaN"
                    : v > 0       ? "Infinity"
                                  : "-Infinity");
    Raw(buf);
  }
  void String(std::string_view v) {
    Separate();
    out_ += '"';
    out_ += v;  // ISO date-times need no escaping
    out_ += '"';
  }
  std::string Take() { return std::move(out_) + "\n"; }

 private:
  void Separate() {
    if (keyed_) {
      keyed_ = false;
      return;
    }
    if (depth_ == 0) return;
    if (!first_) out_ += ',';
    first_ = false;
    Newline();
  }
  void Newline() {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(2 * depth_), ' ');
  }
  std::string out_;
  int depth_ = 0;
  bool first_ = true;
  bool keyed_ = false;
};

void IntMap(Json& j, std::string_view name, const std::map<std::int32_t, std::int32_t>& m) {
  j.Key(name);
  j.Open('{');
  for (const auto& [k, v] : m) {
    j.Key(std::to_string(k));
    j.Int(v);
  }
  j.Close('}');
}

void IntList(Json& j, std::string_view name, const std::vector<std::int32_t>& l) {
  j.Key(name);
  j.Open('[');
  for (std::int32_t i : l) j.Int(i);
  j.Close(']');
}

void PlayerDataJson(Json& j, const game::PlayerData& p) {
  j.Open('{');
  const auto d = [&](std::string_view n, double v) { j.Key(n), j.Double(v); };
  const auto i = [&](std::string_view n, std::int32_t v) { j.Key(n), j.Int(v); };
  d("goldNumber", p.goldNumber);
  i("goldMultiple", p.goldMultiple);
  i("sliceProhitLv", p.sliceProhitLv);
  i("autoProhit1Lv", p.autoProhit1Lv);
  i("autoProhit2Lv", p.autoProhit2Lv);
  i("autoProhit3Lv", p.autoProhit3Lv);
  i("autoProhit4Lv", p.autoProhit4Lv);
  d("sliceProhit", p.sliceProhit);
  d("autoProhit1", p.autoProhit1);
  d("autoProhit2", p.autoProhit2);
  d("autoProhit3", p.autoProhit3);
  d("autoProhit4", p.autoProhit4);
  i("sliceNumber", p.sliceNumber);
  i("sliceFruitNumber", p.sliceFruitNumber);
  i("transLifeLv", p.transLifeLv);
  i("boxNumber", p.boxNumber);
  i("currentFruit", p.currentFruit);
  i("currentKnife", p.currentKnife);
  i("currentBoard", p.currentBoard);
  d("perfectSliceRate", p.perfectSliceRate);
  i("curBoxStage", p.curBoxStage);
  IntList(j, "FruitIds", p.FruitIds);
  IntList(j, "KnifeIds", p.KnifeIds);
  IntList(j, "BoardIds", p.BoardIds);
  j.Close('}');
}

std::string RecordJson(const game::UserData& u) {
  Json j;
  j.Open('{');
  const auto i = [&](std::string_view n, std::int32_t v) { j.Key(n), j.Int(v); };
  const auto t = [&](std::string_view n, const engine::DateTime& v) {
    j.Key(n), j.String(v.ToIso());
  };
  j.Key("isOpenLitmit"), j.Bool(u.isOpenLitmit);
  j.Key("isLimitShop"), j.Bool(u.isLimitShop);
  i("currentScene", u.currentScene);
  i("sliceNum", u.sliceNum);
  i("sliceFruitNum", u.sliceFruitNum);
  i("slicePerfectNum", u.slicePerfectNum);
  j.Key("diamondNumber"), j.Double(u.diamondNumber);
  i("watchAdsNum", u.watchAdsNum);
  i("limitHours", u.limitHours);
  t("onLineTime", u.onLineTime);
  t("offLineTime", u.offLineTime);
  t("litmitTime", u.litmitTime);
  t("limitEndTime", u.limitEndTime);
  IntMap(j, "adsItemTime", u.adsItemTime);
  j.Key("playerDatas");
  j.Open('{');
  for (const auto& [id, pd] : u.playerDatas) {
    j.Key(std::to_string(id));
    if (pd)
      PlayerDataJson(j, *pd);
    else
      j.Raw("null");
  }
  j.Close('}');
  IntMap(j, "FruitAdsNum", u.FruitAdsNum);
  IntMap(j, "KnifeAdsNum", u.KnifeAdsNum);
  IntMap(j, "BoardAdsNum", u.BoardAdsNum);
  j.Close('}');
  return j.Take();
}

int Fail(const std::string& action, const std::string& reason) {
  std::fprintf(stderr, "idlechop save %s: %s\n", action.c_str(), reason.c_str());
  return 2;
}

int Import(const Options& opt, const std::string& file) {
  if (file.empty()) return Fail("import", "needs a FILE (or - for standard input)");
  std::string text;
  if (file == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail("import", "cannot read " + file);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  // Checked before the store is even opened, so that nothing about it changes on a refusal.
  try {
    game::PlayerPrefsSerializer::Decode<game::UserData>(text);
  } catch (const game::nrbf::FormatError& e) {
    return Fail("import", std::string("not a stored record: ") + e.what());
  }
  engine::SettingsStore store(opt.dataDir);
  if (!store.Set(game::kUserDataKey, text))
    return Fail("import", "cannot write the settings store in " + opt.dataDir.string());
  return 0;
}

}  // namespace

int RunSaveTool(const Options& opt, const std::string& action, const std::string& file) {
  if (action == "import") return Import(opt, file);
  engine::SettingsStore store(opt.dataDir);
  const auto text = store.Get(game::kUserDataKey);
  if (!text) {
    std::fprintf(stderr, "idlechop save %s: no stored record in %s\n", action.c_str(),
                 opt.dataDir.string().c_str());
    return 1;
  }
  if (action == "export") {
    std::fwrite(text->data(), 1, text->size(), stdout);
    std::fputc('\n', stdout);
    return 0;
  }
  try {
    const std::string json = RecordJson(game::PlayerPrefsSerializer::Decode<game::UserData>(*text));
    std::fwrite(json.data(), 1, json.size(), stdout);
    return 0;
  } catch (const game::nrbf::FormatError& e) {
    return Fail(action, std::string("the stored record does not decode: ") + e.what());
  }
}

}  // namespace app
