// idlechop save show|export|import: the stored record as JSON, as its base64 text, or
// replaced by a checked base64 text. Exit codes: 0 done, 1 no stored record (or a damaged main
// file, the backup printed instead), 2 anything that cannot be done (the store is then left
// exactly as it was). show and export change nothing on disk; import refuses while a game
// holds the data directory's lock.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include "app/options.h"
#include "app/scratch_dir.h"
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
  return kExitRefused;
}

/// At most `limit` + 1 bytes of standard input ("-") or of `file`; false with `error` set
/// when it cannot be read. Directories and devices fail here, not later.
bool ReadInput(const std::string& file, std::size_t limit, std::string* out, std::string* error) {
  const bool fromStdin = file == "-";
  const int fd = fromStdin ? 0 : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot open " + file + ": " + std::strerror(errno);
    return false;
  }
  char buf[65536];
  bool ok = true;
  while (out->size() <= limit) {
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit + 1 - out->size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = "cannot read " + file + ": " + std::strerror(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    out->append(buf, static_cast<std::size_t>(n));
  }
  if (!fromStdin) ::close(fd);
  return ok;
}

int Import(const Options& opt, const std::string& file) {
  if (file.empty()) return Fail("import", "needs a FILE (or - for standard input)");
  constexpr std::size_t kLimit = game::PlayerPrefsSerializer::kMaxValueBytes;
  std::string text, error;
  if (!ReadInput(file, kLimit, &text, &error)) return Fail("import", error);
  if (text.size() > kLimit)
    return Fail("import", fmt::format("{} is larger than {} bytes", file, kLimit));
  // Checked before the store is even opened, so that nothing about it changes on a refusal.
  std::string stored;
  try {
    game::DecodeImportedRecord(text);
    stored = game::nrbf::Base64Encode(*game::nrbf::Base64Decode(text));  // without line breaks
  } catch (const game::nrbf::FormatError& e) {
    return Fail("import", std::string("not a stored record: ") + e.what());
  }
  engine::SettingsStore store(opt.dataDir);
  if (store.Problem()) return Fail("import", store.Problem()->Describe());
  if (opt.dataDirGiven) ClaimScratchDir(opt.dataDir);
  if (!store.Set(game::kUserDataKey, stored))
    return Fail("import", "cannot write the settings store in " + opt.dataDir.string());
  return 0;
}

/// show and export: read only. They say on stderr which file they read; a main file that is
/// damaged (or whose record is unusable) makes the exit 1 even when the backup is printed.
int Inspect(const Options& opt, const std::string& action) {
  std::error_code ec;
  if (std::filesystem::exists(opt.dataDir, ec) && !std::filesystem::is_directory(opt.dataDir, ec))
    return Fail(action, opt.dataDir.string() + " is not a directory");
  engine::SettingsStore store(opt.dataDir, engine::RealFileSystem(),
                              engine::SettingsStore::Access::kInspect);
  if (store.Problem()) return Fail(action, store.Problem()->Describe());
  const auto say = [&](const std::string& line) {
    std::fprintf(stderr, "idlechop save %s: %s\n", action.c_str(), line.c_str());
  };
  bool mainDamaged = false;
  for (const auto& damaged : store.Damaged()) {
    say(damaged.string() + " is damaged (not a complete settings file)");
    mainDamaged |= damaged == store.FilePath();
  }
  const engine::SettingsStore::Source from = store.LoadedFrom();
  const game::StartRecord start = game::LoadUserDataForStart(store);
  for (const std::string& line : start.setAside) say(line);
  mainDamaged |= !start.setAside.empty() && from != engine::SettingsStore::Source::kBackup;
  if (start.source == game::StartRecord::Source::kFirstRun) {
    say("no stored record in " + opt.dataDir.string());
    return 1;
  }
  if (store.LoadedFrom() == engine::SettingsStore::Source::kInterrupted)
    say("reading " + start.file.string() +
        " (a save that was cut short; the game completes it at its next start)");
  else if (start.source == game::StartRecord::Source::kBackup)
    say("reading the backup " + start.file.string() + " because the main file cannot be used");
  else
    say("reading " + start.file.string());
  std::string out;
  if (action == "export")
    out = *store.Get(game::kUserDataKey) + "\n";
  else
    out = RecordJson(start.data);
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (!FlushStdout(action == "export" ? "save export" : "save show")) return kExitRefused;
  return mainDamaged ? 1 : 0;
}

}  // namespace

int RunSaveTool(const Options& opt, const std::string& action, const std::string& file) {
  try {
    return action == "import" ? Import(opt, file) : Inspect(opt, action);
  } catch (const std::exception& e) {
    return Fail(action, e.what());
  }
}

}  // namespace app
