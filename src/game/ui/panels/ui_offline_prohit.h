#pragma once
// UIOfflineProhit: the offer of the gold the automatic income earned while the game was away.
// The start screen opens it at login with the seconds away, read from the clock once. From that
// one count it shows the time away (shown up to 6 hours), the time counted (capped at
// `limitHours`), the income per second and their product, the amount, and offers the amount
// three times over for `price` diamonds or, in builds with videos, twice over for video "1".
// Closing claims nothing.
//
// One opening pays at most once: a claim closes the offer and its buttons do nothing from then
// on. A time away that is not a finite number of seconds of at least 0 is refused (logged, not
// shown).

#include <string>
#include <string_view>

#include "engine/ui/ui.h"
#include "game/ui/panels/offer_opening.h"
#include "game/ui/ui_base.h"

namespace game {

class UIOfflineProhit : public UIBase {
 public:
  static constexpr double kMaxShownHours = 6.0;

  engine::Ref<engine::Button> diamondButton;
  engine::Ref<engine::Button> adsButtons;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Text> goldText;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::Text> diamondText;
  /// The time counted and the income per second it was multiplied by.
  engine::Ref<engine::Text> detailText;
  float price = 0;
  double goldNum = 0;

  void Bind(Binder& b) override;
  void OnInit() override;
  /// `arg`: the offline amount (a number).
  /// `arg`: the seconds away, a number.
  void OnShow(const UiArg& arg = {}) override;
  void OnClose() override;

  void VersionChange(std::string_view version);
  /// ×3 for `price` diamonds.
  void GetReward1();
  /// ×2, after video "1".
  void GetReward2();
  /// Asks the host for video "1"; its success pays GetReward2.
  void WatchVideo();
  const OfferOpening& Opening() const { return opening_; }

  /// "{h}小时{m}分{s}秒" of `seconds` (hours uncapped).
  std::string HoursText(std::string_view format, double seconds) const;

 private:
  void Credit(double times);

  std::string timeFormat_, detailFormat_;
  OfferOpening opening_;
};

}  // namespace game
