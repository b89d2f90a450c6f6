/*
 * Answers the game's host calls inside the process. Call picks an action by method name, then
 * either posts a result to the "Global" mailbox at once or, when interactive, opens an overlay
 * whose buttons post it later. Call itself returns nothing, so the game learns a result only from
 * those messages. At most one overlay is up: opening one closes the one before it, and closing
 * puts back the time scale that opening saved.
 */
#include "app/sim_host.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>

#include <fmt/format.h>

#include "content/data_reader.h"
#include "content/super_shop_data.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"

namespace app {
namespace {

constexpr float kVideoSeconds = 3.0f;
constexpr int kOverlaySortOrder = 1000;  // above every canvas of the game

// Strings are quoted and integers are not, so the log tells 3 from "3". Whatever is not an int is
// read as a string.
std::string Describe(std::span<const engine::HostArg> args) {
  std::string out;
  for (const engine::HostArg& a : args) {
    if (!out.empty()) out += ", ";
    if (const int* i = std::get_if<int>(&a))
      out += std::to_string(*i);
    else
      out += "\"" + std::get<std::string>(a) + "\"";
  }
  return out;
}

// The index counts from zero but the message from one: "pay" called without arguments reports
// "pay: expected an int argument 1".
int IntArg(std::span<const engine::HostArg> args, std::size_t i, std::string_view method) {
  if (i >= args.size() || !std::holds_alternative<int>(args[i]))
    throw engine::HostError(std::string(method) + ": expected an int argument " +
                            std::to_string(i + 1));
  return std::get<int>(args[i]);
}

engine::SceneObject& UiChild(engine::World& world, engine::SceneObject& parent, std::string name,
                             engine::vec2 size, engine::vec2 position) {
  engine::SceneObject& o = world.CreateObject(std::move(name), &parent.GetTransform());
  auto& rt = o.AddComponent<engine::UiRect>();
  rt.sizeDelta = size;
  rt.SetAnchoredPosition(position);
  return o;
}

engine::Text& Label(engine::World& world, engine::SceneObject& parent, std::string text, int size,
                    engine::vec2 box, engine::vec2 position) {
  engine::SceneObject& o = UiChild(world, parent, "Text", box, position);
  auto& t = o.AddComponent<engine::Text>();
  t.SetText(std::move(text));
  t.fontSize = size;
  // The text lies over the plate or button it labels and must not take the taps meant for that.
  t.raycastTarget = false;
  return t;
}

}  // namespace

/// Counts a video down on the frame's unscaled time (the game's scaled time stands still under
/// the overlay) and enables its reward button at the end. Not in the anonymous namespace: the
/// overlay's close button, a callback SimHost's own code builds, holds a reference to it.
class VideoCountdown : public engine::Component {
 public:
  // The last frame usually carries the count past zero, for example from 0.010 to -0.006, so the
  // end is tested with <= and not with equality.
  bool Done() const { return remaining <= 0; }
  engine::Ref<engine::Text> label;
  engine::Ref<engine::Button> reward;
  engine::Ref<engine::Image> bar;  // fills as the video plays
  float remaining = kVideoSeconds;

 protected:
  void Update() override {
    // The frame that reaches zero still runs to the end of this method, writing the final text,
    // enabling the button and filling the bar. Later frames have nothing left to change.
    if (remaining <= 0) return;
    remaining -= engine::World::Current().GetTime().unscaledDeltaTime;
    if (engine::Text* t = label.Get())
      t->SetText(remaining > 0
                     ? std::to_string(static_cast<int>(std::ceil(remaining))) + " 秒后可领取奖励"
                     : "广告播放完毕");
    if (engine::Button* b = reward.Get()) b->interactable = remaining <= 0;
    if (engine::Image* i = bar.Get()) i->SetFillAmount(1.0f - remaining / kVideoSeconds);
  }
};

namespace {

/// What a payment buys, as the host's product list names it: the scene data's super shop (a
/// diamond offer by its position, "7" the night manager), or the bare id when it names nothing.
std::string ProductLine(int id) {
  // The file is read anew for each payment. A data error is logged and falls through to the bare
  // id, so the payment overlay still opens.
  try {
    const content::SuperShopScene shop =
        content::LoadSuperShop(content::DataDir() / "super_shop.json");
    // Ids count from one, so id 1 is element 0. Testing id >= 1 first keeps a negative id from
    // turning into a huge size_t. Offers are looked up before the night manager, so with seven or
    // more of them id 7 would name an offer.
    if (id >= 1 && static_cast<std::size_t>(id) <= shop.diamondOffers.size()) {
      const game::DiamondOffer& offer = shop.diamondOffers[static_cast<std::size_t>(id) - 1];
      return fmt::format("{}钻石  ￥{}", offer.Diamonds(), offer.price);
    }
    if (id == 7) return fmt::format("夜间管家  ￥{}", shop.nightPrice);
  } catch (const content::DataError& e) {
    engine::log::Error("simulated host: {}", e.what());
  }
  return "商品 " + std::to_string(id);
}

}  // namespace

class SimHost : public engine::HostPlayerClass,
                public engine::HostActivity,
                public std::enable_shared_from_this<SimHost> {
 public:
  SimHost(engine::World& world, SimHostOptions options)
      : world_(world),
        options_(std::move(options)),
        mailbox_(world.System<engine::HostChannel>().Mailbox()) {}

  std::shared_ptr<engine::HostActivity> StaticActivity(std::string_view field) override {
    if (field != "currentActivity") return nullptr;
    // Shares ownership of this host while pointing at its activity side. shared_from_this needs a
    // shared_ptr to own the object already, which is why AttachSimHost uses make_shared.
    return std::shared_ptr<engine::HostActivity>(shared_from_this(), this);
  }

  bool CallBool(std::string_view method) override {
    if (method == "isShowAdButton") return options_.ads;
    if (method == "isShowShopButton") return options_.shop;
    throw engine::HostError("the host has no method " + std::string(method) + " returning bool");
  }

  void Call(std::string_view method, std::span<const engine::HostArg> args) override {
    // A video's answer is logged as it arrives (SDKManager); the request would only double
    // the most frequent line of the log.
    if (method != "showRewardVideoAd")
      engine::log::Info("simulated host: {}({})", method, Describe(args));
    if (method == "showRewardVideoAd") {
      const int id = IntArg(args, 0, method);
      if (options_.interactive)
        ShowVideoOverlay(id);
      else
        Answer("OnShowVideoSuccessed", "OnShowVideoFailed", std::to_string(id));
    } else if (method == "pay") {
      const int id = IntArg(args, 0, method);
      if (options_.interactive)
        ShowPayOverlay(id);
      else
        Answer("OnPaySuccessed", "OnPayFailed", std::to_string(id));
    } else if (method == "payOrderAttachStart") {
      // Adds to the count instead of setting it, so a repeated request expects its confirmations
      // on top of those still due. Orders {1, 3} raise it by 2 and post "1", then "3".
      awaitingConfirmation_ += static_cast<int>(options_.orders.size());
      for (int order : options_.orders) Post("PayOrderAttach", std::to_string(order));
    } else if (method == "payOrderAttachSuccessed") {
      // Confirmations are only counted, not matched to an order number. At zero the call is logged
      // as an error and the count stays, so it never goes negative.
      if (awaitingConfirmation_ == 0)
        engine::log::Error("simulated host: a delivery was confirmed that was not asked for");
      else
        --awaitingConfirmation_;
    } else if (method == "quit") {
      // Only a flag is set, and nothing here clears it; the run finds it by asking
      // SimHostQuitRequested.
      quit_ = true;
    } else if (method == "showInterstitialAd" || method == "showBannerAd" ||
               method == "closeBannerAd") {
      // Nothing to show in the simulation beyond the log line.
    } else {
      throw engine::HostError("the host has no method " + std::string(method));
    }
  }

  bool QuitRequested() const { return quit_; }

 private:
  void Post(std::string method, std::string arg) {
    mailbox_->Post("Global", std::move(method), std::move(arg));
  }

  void Answer(std::string success, std::string failure, std::string id) {
    switch (options_.answer) {
      case SimHostOptions::Answer::kSuccess:
        Post(std::move(success), std::move(id));
        break;
      case SimHostOptions::Answer::kFail:
        Post(std::move(failure), std::move(id));
        break;
      case SimHostOptions::Answer::kNone:
        break;
    }
  }

  /// A full-screen root canvas that swallows taps, with a centred plate; replaces an open one.
  /// Like a host activity coming to the front it pauses the game: focus lost and pause are
  /// sent, and the game's scaled time stands still until the overlay closes.
  engine::SceneObject& OpenOverlay(std::string_view title, std::string_view line) {
    // This has to come before the time scale is saved. With an overlay still open the scale is 0,
    // and saving that would leave the game frozen after the new overlay closes.
    CloseOverlay();
    savedTimeScale_ = world_.GetTime().timeScale;
    world_.GetTime().timeScale = 0.0f;
    // The callback captures the world and not this, so it does not depend on the host still
    // existing when it runs.
    world_.Post([&world = world_] {
      world.NotifyFocus(false);
      world.NotifyPause(true);
    });
    engine::SceneObject& root = world_.CreateObject("SimulatedHost");
    overlay_ = root;
    root.AddComponent<engine::UiRect>();
    root.AddComponent<engine::Canvas>().sortOrder = kOverlaySortOrder;
    engine::SceneObject& shade = UiChild(world_, root, "Shade", {0, 0}, {0, 0});
    shade.GetComponent<engine::UiRect>()->Stretch();
    shade.AddComponent<engine::Image>().color = {0.0f, 0.0f, 0.0f, 0.72f};
    engine::SceneObject& plate = UiChild(world_, root, "Plate", {600, 560}, {0, 0});
    plate.AddComponent<engine::Image>().color = {0.12f, 0.13f, 0.17f, 0.96f};
    Label(world_, plate, std::string(title), 72, {560, 110}, {0, 190});
    Label(world_, plate, std::string(line), 34, {560, 60}, {0, 100});
    return plate;
  }

  void CloseOverlay() {
    engine::SceneObject* o = overlay_.Get();
    // With no overlay open there is no saved scale to put back, and the game's current one must be
    // left alone.
    if (!o) return;
    world_.Destroy(*o);
    // Clearing the reference makes a second close return early, so the time scale is restored once
    // for each overlay.
    overlay_ = nullptr;
    world_.GetTime().timeScale = savedTimeScale_;
    world_.Post([&world = world_] {
      // The reverse of the order used on opening: the pause ends first, then focus returns.
      world.NotifyPause(false);
      world.NotifyFocus(true);
    });
  }

  engine::Button& AddButton(engine::SceneObject& plate, std::string text, engine::vec2 position,
                            engine::vec4 color, std::function<void()> onClick) {
    // The text also names the object, so it is copied here and moved only into the label below.
    engine::SceneObject& o = UiChild(world_, plate, text, {250, 96}, position);
    o.AddComponent<engine::Image>().color = color;
    auto& button = o.AddComponent<engine::Button>();
    Label(world_, o, std::move(text), 38, {240, 90}, {0, 0});
    button.onClick.AddListener([this, onClick = std::move(onClick)] {
      // The overlay closes first, so the time scale is already restored when the answer is posted.
      CloseOverlay();
      onClick();
    });
    return button;
  }

  void ShowVideoOverlay(int id) {
    engine::SceneObject& plate = OpenOverlay("广告", "激励视频 " + std::to_string(id));
    auto& countdown = plate.AddComponent<VideoCountdown>();
    // This is the text Update writes for the full three seconds. If kVideoSeconds changes, this
    // literal has to change with it.
    countdown.label = Label(world_, plate, "3 秒后可领取奖励", 44, {560, 80}, {0, -10});
    engine::SceneObject& track = UiChild(world_, plate, "Progress", {500, 14}, {0, -75});
    track.AddComponent<engine::Image>().color = {1.0f, 1.0f, 1.0f, 0.15f};
    engine::SceneObject& fill = UiChild(world_, track, "Fill", {500, 14}, {0, 0});
    auto& bar = fill.AddComponent<engine::Image>();
    bar.color = {0.95f, 0.62f, 0.1f, 1.0f};
    bar.type = engine::Image::Type::kFilled;
    bar.SetFillAmount(0.0f);
    countdown.bar = bar;
    const std::string arg = std::to_string(id);
    // Closed before the countdown has run the video is not watched; after it, it is.
    AddButton(plate, "关闭广告", {-140, -190}, {0.45f, 0.47f, 0.52f, 1.0f},
              [this, arg, watched = engine::Ref<VideoCountdown>(&countdown)] {
                Post(watched && watched->Done() ? "OnShowVideoSuccessed" : "OnShowVideoFailed",
                     arg);
              });
    engine::Button& reward = AddButton(plate, "领取奖励", {140, -190}, {0.95f, 0.62f, 0.1f, 1.0f},
                                       [this, arg] { Post("OnShowVideoSuccessed", arg); });
    // Locked until the countdown's Update enables it, which is why its click handler can post
    // success without checking Done.
    reward.interactable = false;
    countdown.reward = reward;
  }

  void ShowPayOverlay(int id) {
    engine::SceneObject& plate = OpenOverlay("支付", ProductLine(id));
    Label(world_, plate, "模拟支付，不会扣款", 36, {560, 80}, {0, -10});
    const std::string arg = std::to_string(id);
    AddButton(plate, "取消", {-140, -190}, {0.45f, 0.47f, 0.52f, 1.0f},
              [this, arg] { Post("OnPayFailed", arg); });
    AddButton(plate, "支付", {140, -190}, {0.2f, 0.68f, 0.32f, 1.0f},
              [this, arg] { Post("OnPaySuccessed", arg); });
  }

  engine::World& world_;
  SimHostOptions options_;
  std::shared_ptr<engine::HostMailbox> mailbox_;
  engine::Ref<engine::SceneObject> overlay_;
  float savedTimeScale_ = 1.0f;  // the game's, while an overlay holds it at 0
  // Orders posted as "PayOrderAttach" that the game has not confirmed yet.
  int awaitingConfirmation_ = 0;
  bool quit_ = false;
};

std::shared_ptr<SimHost> AttachSimHost(engine::World& world, const SimHostOptions& options) {
  auto host = std::make_shared<SimHost>(world, options);
  world.System<engine::HostChannel>().Attach(host);
  return host;
}

// A free function, so that callers can ask with only the header's forward declaration of SimHost.
bool SimHostQuitRequested(const SimHost& host) { return host.QuitRequested(); }

// An empty text succeeds with an empty list. On failure `out` keeps the numbers read before the
// bad part: "1,x" returns false and leaves {1}.
bool ParseOrderList(const std::string& text, std::vector<int>& out) {
  out.clear();
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view part = rest.substr(0, comma);
    int value = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // Requiring ptr at the end of the part rejects "3a", where from_chars stops after the 3. It
    // skips no spaces and takes no plus sign, so " 3" and "+3" fail too, and a number too large
    // for int comes back as an error.
    if (part.empty() || ec != std::errc() || ptr != part.data() + part.size() || value < 1)
      return false;
    out.push_back(value);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
    if (rest.empty()) return false;  // "1,"
  }
  return true;
}

}  // namespace app
