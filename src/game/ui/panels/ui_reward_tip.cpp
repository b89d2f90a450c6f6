/*
 * Shows a reward pop-up, either as an announcement or as an offer that costs diamonds. OnShow
 * parses the argument array into a RewardTipArgs and hands it to Show, which restarts the fade and
 * scale, has Fill write the three visible parts, and then sets the pay state. That state
 * (payMode_, paid_, price_, onPaid_) is what Pay and DiamondChange read later, so Show has to run
 * before either has an effect. A successful payment and a plain close both end in OnClose, which
 * runs closeEvent last.
 */
#include "game/ui/panels/ui_reward_tip.h"

#include <cmath>
#include <limits>

#include "engine/tween/tween.h"
#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/math_helper.h"
#include "game/core/scene_extensions.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/wallet.h"
#include "game/ui/game_context.h"

namespace game {

namespace {

/// The nearest int32, ties to even, saturating (a diamond amount as the tip shows it).
std::int32_t NearestInt(double v) {
  // NaN has to go first: every comparison with it is false, so it would pass both bounds below and
  // reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(v);
  // The bounds are tested as doubles, which hold both int32 limits exactly, because casting an
  // out-of-range double to an integer is undefined.
  if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

/// "+" and the amount's text.
std::string Plus(const std::string& amount) {
  std::string out(1, '+');
  out += amount;
  return out;
}

// Text and the empty value count as 0, so a built-in gold or diamond tip given a string shows a
// zero amount.
double NumberOf(const RewardValue& v) {
  return std::visit(
      [](const auto& x) -> double {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_arithmetic_v<T>)
          return static_cast<double>(x);
        else
          return 0.0;
      },
      v);
}

// Text passes through unchanged and an empty value gives an empty string. An int32 is printed
// directly; the remaining number types take the format of UiArg::ToString.
std::string TextOf(const RewardValue& v) {
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  if (std::holds_alternative<std::monostate>(v)) return {};
  if (const std::int32_t* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
  return UiArg(NumberOf(v)).ToString();
}

// Tries each type in turn and keeps the number's own type, which later decides how TextOf prints
// it.
RewardValue ValueOf(const UiArg& a) {
  if (const auto* d = a.As<double>()) return *d;
  if (const auto* f = a.As<float>()) return *f;
  if (const auto* i = a.As<std::int32_t>()) return *i;
  if (const auto* s = a.As<std::string>()) return *s;
  return {};
}

}  // namespace

// An action added during the run waits for the next close, and one that clears the list does not
// destroy the function being executed.
void CloseEvent::operator()() const {
  const std::vector<Action> actions = actions_;
  for (const Action& a : actions) a();
}

void UIRewardTip::Bind(Binder& b) {
  headText = b.Get<engine::Text>("HeadText");
  icon = b.Get<engine::Image>("Icon");
  valueText = b.Get<engine::Text>("ValueText");
  diamondButton = b.Get<engine::Button>("DiamondButton");
  b.Get<engine::Text>("DiamondButton/Text");
  exitButton = b.Get<engine::Button>("ExitButton");
  rootButton = b.Self<engine::Button>();
  canvasGroup = b.Self<engine::FadeGroup>();
  // Indexed by the reward type's integer value in Fill, so these sprites and the heads below must
  // keep the same order.
  rewardTipIcon = b.Sprites("rewardTipIcon", 3);
  rewardTipHead = {b.Text("rewardTip.headGold"), b.Text("rewardTip.headDiamond"),
                   b.Text("rewardTip.headSliceLv")};
  payFormat_ = b.Text("rewardTip.pay");
  getItemClip = b.Sound("getItemClip");
  getRewardClip = b.Sound("getRewardClip");
  PriceFace faces;
  faces.Bind(b);
  // The face gets the pay button's own image and label, so DiamondChange can restyle both through
  // one call.
  payFace_.Bind(diamondButton ? diamondButton->Owner().GetComponent<engine::Image>() : nullptr,
                b.Get<engine::Text>("DiamondButton/Text"), faces);
}

void UIRewardTip::OnInit() {
  UIBase::OnInit();
  // The root button is the dim layer: while a price is offered it takes no tap, and stays as
  // dark (a disabled button's tint would halve it).
  if (engine::Button* root = rootButton.Get()) root->disabledColor = root->normalColor;
  OnClick(rootButton.Get(), &UIRewardTip::OnClose);
  OnClick(exitButton.Get(), &UIRewardTip::OnClose);
  OnClick(diamondButton.Get(), &UIRewardTip::Pay);
  GameContext::Of(GetWorld())
      .Bus()
      .RegisterEvent(EventID::DiamondChange, this, &UIRewardTip::DiamondChange);
}

// The balance is read from the wallet, not from the parameter, so Show can call this directly.
// While the tip is hidden or only announcing, a balance change is ignored.
void UIRewardTip::DiamondChange(UserData&) {
  if (payMode_ && Owner().ActiveSelf())
    payFace_.Show(Wallet::Of(GetWorld()).Reaches(Currency::Diamond, price_));
}

// Element 0 picks the layout. Text means heading, icon, value; otherwise the order is type,
// heading, icon, value, so the icon moves from index 1 to 2 and the value from 2 to 3. The price
// and paid action sit at 4 and 5 in both.
RewardTipArgs UIRewardTip::Parse(const UiArg& arg) {
  const UiArgs& items = arg.Items();
  // An index past the end yields a shared empty argument, so short arrays need no length checks
  // below.
  auto at = [&](std::size_t i) -> const UiArg& {
    static const UiArg kNone;
    return i < items.size() ? items[i] : kNone;
  };
  RewardTipArgs a;
  if (const auto* text = at(0).As<std::string>()) {
    a.kind = *text;
    if (const auto* s = at(1).As<engine::SpritePtr>()) a.icon = *s;
    a.value = at(2).ToString();
  } else {
    // The fallback is -1 and not 0, because 0 would pick the first built-in heading and icon.
    a.kind = static_cast<RewardType>(static_cast<int>(at(0).Number(-1)));
    if (const auto* s = at(1).As<std::string>()) a.heading = *s;
    if (const auto* s = at(2).As<engine::SpritePtr>()) a.icon = *s;
    a.value = ValueOf(at(3));
  }
  // Only a length of exactly 6 carries a price; with any other length elements 4 and 5 are not
  // read.
  if (items.size() == 6) {
    a.price = static_cast<std::int32_t>(at(4).Number());
    if (const auto* f = at(5).As<Action>()) a.onPaid = *f;
  }
  return a;
}

void UIRewardTip::OnShow(const UiArg& arg) { Show(Parse(arg)); }

void UIRewardTip::Show(const RewardTipArgs& args) {
  if (AudioComponent* audio = GameContext::Of(GetWorld()).Audio(); audio && getItemClip)
    audio->PlaySound(getItemClip);
  Owner().SetActive(true);
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  if (engine::FadeGroup* group = canvasGroup.Get()) {
    // Stopped before alpha is reset, otherwise a fade still running from an earlier show would go
    // on writing to the same group.
    tweens.StopAll(*group);
    group->alpha = 0.0f;
    engine::FadeTo(*group, 1.0f, kFadeSeconds);
  }
  // The same holds for the scale, which shrinks from 1.2 to 1 in the same half second as the fade.
  tweens.StopAll(Owner());
  Owner().GetTransform().SetLocalScale(engine::vec3(1.2f));
  tweens.Scale(Owner(), 1.0f, kFadeSeconds);

  Fill(args);

  // Every field is rewritten on each show, so nothing of an earlier offer survives; clearing paid_
  // lets the new offer be paid.
  payMode_ = args.PayMode();
  paid_ = false;
  price_ = args.price.value_or(0);
  onPaid_ = args.onPaid;
  // Set both ways, so an announcement that follows an offer closes on a tap again.
  if (engine::Button* root = rootButton.Get()) root->interactable = !payMode_;
  SetActive(diamondButton, payMode_);
  SetActive(exitButton, payMode_);
  if (payMode_) {
    // With the format "钻石{0}" a price of 20 reads "钻石20".
    if (auto* t = SceneExtensions::FindInChild<engine::Text>(&diamondButton->Owner(), "Text"))
      t->SetText(FormatText(payFormat_, {std::to_string(price_)}));
    // Sets the button's face now instead of at the next balance change. It must come after
    // payMode_ and price_ are set and the owner is active, since the handler tests all three.
    DiamondChange(GameContext::Of(GetWorld()).Record());
  }
}

void UIRewardTip::Fill(const RewardTipArgs& args) {
  engine::Text* head = headText.Get();
  engine::Text* value = valueText.Get();
  engine::Image* image = icon.Get();
  // Each part is optional. An icon without a sprite has its object hidden, and a later tip with a
  // sprite shows it again.
  auto set = [&](const std::string& h, engine::SpritePtr sprite, const std::string& v) {
    if (head) head->SetText(h);
    if (image) {
      image->sprite = std::move(sprite);
      image->Owner().SetActive(image->sprite != nullptr);
    }
    if (value) value->SetText(v);
  };
  // A free heading comes with a finished value text, so no "+" is added.
  if (const std::string* text = std::get_if<std::string>(&args.kind)) {
    set(*text, args.icon, TextOf(args.value));
    return;
  }
  const int type = static_cast<int>(std::get<RewardType>(args.kind));
  // The type's integer value is the index into both lists. The cast turns a negative value into a
  // huge one, so a single upper bound check covers both ends and yields an empty heading and no
  // icon.
  auto builtIn = [&](int i, const std::string& v) {
    const auto k = static_cast<std::size_t>(i);
    set(k < rewardTipHead.size() ? rewardTipHead[k] : std::string(),
        k < rewardTipIcon.size() ? rewardTipIcon[k] : nullptr, v);
  };
  switch (type) {
    case static_cast<int>(RewardType::Gold):
      builtIn(type, Plus(MathHelper::ToGoldUnitStr(NumberOf(args.value))));
      break;
    case static_cast<int>(RewardType::Diamond):
      // An amount of 24.6 is shown as "+25".
      builtIn(type, Plus(std::to_string(NearestInt(NumberOf(args.value)))));
      break;
    case static_cast<int>(RewardType::SliceLv):
      builtIn(type, Plus(TextOf(args.value)));
      break;
    // These kinds have no built-in face: heading and icon come from the caller and the value is
    // shown without a "+".
    case static_cast<int>(RewardType::UseSkill):
    case static_cast<int>(RewardType::TryItem):
    case static_cast<int>(RewardType::GetItem):
      set(args.heading, args.icon, TextOf(args.value));
      break;
    default:
      break;  // an unknown kind leaves the three as they were
  }
}

void UIRewardTip::Pay() {
  // After a successful payment further presses do nothing until Show clears paid_.
  if (!payMode_ || paid_) return;
  if (AudioComponent* audio = GameContext::Of(GetWorld()).Audio()) audio->OpenUISound();
  // A shortage shows "钻石不足" and the pop-up stays; otherwise the price is taken.
  if (!Wallet::Of(GetWorld()).TryPay(Currency::Diamond, static_cast<float>(price_))) return;
  // Set before the action runs, so an action that leads back here cannot take the price twice.
  paid_ = true;
  // A copy is run because the action may call Show, which assigns onPaid_ and would replace the
  // function while it executes.
  const Action paid = onPaid_;
  if (paid) paid();
  OnClose();
}

void UIRewardTip::OnClose() {
  // Hidden before closeEvent runs, so an action that shows the next tip is not undone by this
  // close.
  Owner().SetActive(false);
  if (AudioComponent* audio = GameContext::Of(GetWorld()).Audio(); audio && getRewardClip)
    audio->PlaySound(getRewardClip);
  closeEvent();
}

}  // namespace game
