// The simulation's charts, drawn with cairo.
//
// timeline.png, three panels over the played hours: the income per second (log scale), the
// levels of the slice line and the four automatic lines (log scale, so that line 1's ten
// thousand and the slice line's hundred both read), and the reincarnation level. Sessions are
// shaded bands, days marked; the limited scene's stretches have a warm tint. Each scene has its
// own lines (the main scene solid, the limited scene dashed), and while the other scene is played
// a scene's figures stand still: a dotted line at their last value joins its stretches, so a
// switch back to the main scene reads as a return, not a reset. Milestones are numbered markers
// in a strip above the panels, each with a dashed line down, and a key beside the chart.
//
// spread.png: the time to each milestone across seeds, one row per milestone on a log time
// axis: every seed's time a dot, the range a bar, the median a tick.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <cairo.h>
#include <fmt/format.h>

#include "app/simulate.h"
#include "engine/platform/file_system.h"

namespace app {
namespace {

struct Rgb {
  double r, g, b;
};
constexpr Rgb kIncome{0.80, 0.33, 0.05};
constexpr Rgb kSlice{0.10, 0.35, 0.75};
constexpr Rgb kAuto[4] = {
    {0.35, 0.65, 0.95}, {0.20, 0.60, 0.30}, {0.55, 0.75, 0.20}, {0.60, 0.40, 0.75}};
constexpr Rgb kTrans{0.80, 0.10, 0.20};
constexpr Rgb kInk{0.1, 0.1, 0.1};

void Color(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// `y` is the baseline. alignX moves the text left by that share of its width: 0 starts it at x,
// 0.5 centres it and 1 ends it there. Colour and font face are whatever is set on the context.
void Text(cairo_t* cr, double x, double y, const std::string& s, double size, double alignX = 0) {
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_move_to(cr, x - alignX * e.x_advance, y);
  cairo_show_text(cr, s.c_str());
}

void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

void Dash(cairo_t* cr, double on, double off) {
  const double dash[] = {on, off};
  cairo_set_dash(cr, dash, 2, 0);
}

/// "12 min", "1 h 05", "26 h" for a played time.
std::string Played(double seconds) {
  const auto minutes = static_cast<long long>(std::lround(seconds / 60.0));
  if (minutes < 60) return fmt::format("{} min", minutes);
  return fmt::format("{} h {:02}", minutes / 60, minutes % 60);
}

/// A faint line across [x0, x1] at `y`, labelled left of x0.
void GridLine(cairo_t* cr, double x0, double x1, double y, const std::string& label) {
  cairo_set_line_width(cr, 0.5);
  cairo_set_source_rgba(cr, 0.3, 0.3, 0.3, 0.35);
  Line(cr, x0, y, x1, y);
  Color(cr, {0.2, 0.2, 0.2});
  Text(cr, x0 - 8, y + 5, label, 14, 1);
}

/// Encodes the surface (and releases it), then writes the file as every output file is (new,
/// renamed into place).
bool WritePng(cairo_surface_t* surface, const std::filesystem::path& png, std::string* error) {
  std::string bytes;
  const cairo_status_t status = cairo_surface_write_to_png_stream(
      surface,
      [](void* out, const unsigned char* data, unsigned int n) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = fmt::format("cannot encode {}: {}", png.string(), cairo_status_to_string(status));
    return false;
  }
  *error = engine::ReplaceFile(png, bytes);
  return error->empty();
}

// ---- timeline.png -------------------------------------------------------------------------------

constexpr int kWidth = 1600, kHeight = 1180;
constexpr double kLeft = 110, kRight = 1250;
constexpr double kStripY0 = 44, kStripY1 = 110;  // milestone markers
constexpr double kTopY0 = 120, kTopY1 = 480;     // income
constexpr double kMidY0 = 530, kMidY1 = 800;     // line levels
constexpr double kBotY0 = 840, kBotY1 = 1000;    // reincarnation level
constexpr double kKeyX = 1300;                   // the milestone key
constexpr double kMarker = 9;                    // a marker's radius

class TimelineChart {
 public:
  TimelineChart(cairo_t* cr, const DaysResult& r) : cr_(cr), r_(r) {
    for (const TimelineRow& row : r.timeline) {
      hours_ = std::max(hours_, row.playedSeconds / 3600.0);
      if (row.incomePerSecond > 0 && std::isfinite(row.incomePerSecond)) {
        const double l = std::log10(row.incomePerSecond);
        logLo_ = std::min(logLo_, std::floor(l));
        logHi_ = std::max(logHi_, std::ceil(l));
      }
      levelHi_ = std::max(levelHi_, static_cast<double>(row.sliceLv));
      for (int lv : row.autoLv) levelHi_ = std::max(levelHi_, static_cast<double>(lv));
      transHi_ = std::max(transHi_, static_cast<double>(row.transLifeLv));
    }
    if (logLo_ > logHi_) logLo_ = 0, logHi_ = 1;
    if (logHi_ <= logLo_) logHi_ = logLo_ + 1;
    hours_ = std::max(hours_, 1.0 / 60.0);
    levelDecades_ = std::max(1.0, std::ceil(std::log10(std::max(levelHi_, 10.0)) - 1e-9));
    transHi_ = std::max(2.0, transHi_ + 1);
  }

  void Draw() {
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
    cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    Bands();
    for (auto [y0, y1] : kPanels) Frame(y0, y1);
    IncomeAxis();
    LevelAxis();
    TransAxis();
    HourAxis();
    Series([this](const TimelineRow& r) { return YIncome(r.incomePerSecond); }, kIncome, 2.5);
    for (int i = 3; i >= 0; --i)
      Series([this, i](const TimelineRow& r) { return YLevel(r.autoLv[i]); }, kAuto[i], 1.5);
    Series([this](const TimelineRow& r) { return YLevel(r.sliceLv); }, kSlice, 2.5);
    Series([this](const TimelineRow& r) { return YTrans(r.transLifeLv); }, kTrans, 2, true);
    Milestones();
    Legend();
  }

 private:
  static constexpr std::pair<double, double> kPanels[] = {
      {kTopY0, kTopY1}, {kMidY0, kMidY1}, {kBotY0, kBotY1}};

  double X(double playedSeconds) const {
    return kLeft + (kRight - kLeft) * (playedSeconds / 3600.0) / hours_;
  }
  double YIncome(double v) const {
    const double l = v > 0 ? std::clamp(std::log10(v), logLo_, logHi_) : logLo_;
    return kTopY1 - (kTopY1 - kTopY0) * (l - logLo_) / (logHi_ - logLo_);
  }
  /// Level 0 (a line not bought) lies on the bottom edge, level 1 a little above it.
  double YLevel(double lv) const {
    constexpr double kZero = 0.12;  // of the panel's height, below level 1
    const double f = lv < 1 ? 0.0 : kZero + (1 - kZero) * std::log10(lv) / levelDecades_;
    return kMidY1 - (kMidY1 - kMidY0) * std::min(f, 1.0);
  }
  double YTrans(double lv) const { return kBotY1 - (kBotY1 - kBotY0) * lv / transHi_; }

  void Frame(double y0, double y1) {
    cairo_set_source_rgb(cr_, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr_, 1);
    cairo_rectangle(cr_, kLeft, y0, kRight - kLeft, y1 - y0);
    cairo_stroke(cr_);
  }

  /// A band per session and scene: alternating greys for the main scene, a warm tint for the
  /// limited scene; a day's first session is marked with the day above the panels.
  void Bands() {
    std::size_t i = 0;
    int lastDay = 0;
    while (i < r_.timeline.size()) {
      const TimelineRow& first = r_.timeline[i];
      std::size_t j = i;
      while (j < r_.timeline.size() && r_.timeline[j].session == first.session &&
             r_.timeline[j].scene == first.scene)
        ++j;
      const double begin = first.playedSeconds - 60.0, end = r_.timeline[j - 1].playedSeconds;
      const bool odd = first.session % 2;
      if (first.scene == 1)
        cairo_set_source_rgb(cr_, 1.0, odd ? 0.88 : 0.91, odd ? 0.78 : 0.82);
      else
        cairo_set_source_rgb(cr_, odd ? 0.90 : 0.95, odd ? 0.90 : 0.95, 0.97);
      for (auto [y0, y1] : kPanels) {
        cairo_rectangle(cr_, X(begin), y0, X(end) - X(begin), y1 - y0);
        cairo_fill(cr_);
      }
      if (first.day != lastDay) {
        lastDay = first.day;
        cairo_set_source_rgb(cr_, 0.25, 0.25, 0.25);
        cairo_set_line_width(cr_, 1.5);
        Line(cr_, X(begin), kTopY0, X(begin), kBotY1);
        Text(cr_, X(begin) + 4, kTopY1 + 16, fmt::format("day {}", lastDay), 14);
      }
      i = j;
    }
  }

  void IncomeAxis() {
    // A round number of decades between lines (1, 2, 5, 10, 20, 25, 50, 100), about a dozen
    // lines, on multiples of the step.
    const double span = (logHi_ - logLo_) / 12.0;
    int step = 100;
    for (int s : {1, 2, 5, 10, 20, 25, 50, 100})
      if (s >= span) {
        step = s;
        break;
      }
    const double first = std::ceil(logLo_ / step - 1e-9) * step;
    for (double l = first; l <= logHi_ + 1e-9; l += step)
      GridLine(cr_, kLeft, kRight, YIncome(std::pow(10.0, l)),
               fmt::format("1e{}", static_cast<int>(l)));
    Color(cr_, kInk);
    Text(cr_, kLeft, 28,
         "income per second (gold/s, log scale), line levels and reincarnation level over "
         "played time",
         20);
  }

  void LevelAxis() {
    GridLine(cr_, kLeft, kRight, YLevel(0), "0");
    for (int d = 0; d <= static_cast<int>(levelDecades_); ++d)
      GridLine(cr_, kLeft, kRight, YLevel(std::pow(10.0, d)),
               fmt::format("{}", static_cast<long long>(std::pow(10.0, d))));
    Color(cr_, kInk);
    Text(cr_, kLeft + 4, kMidY0 - 8, "levels of the slice line and the automatic lines (log scale)",
         14);
  }

  void TransAxis() {
    const double step = std::max(1.0, std::ceil(transHi_ / 6.0));
    for (double lv = 0; lv <= transHi_ + 1e-9; lv += step)
      GridLine(cr_, kLeft, kRight, YTrans(lv), fmt::format("{}", static_cast<int>(lv)));
    Color(cr_, kInk);
    Text(cr_, kLeft + 4, kBotY0 - 8, "reincarnation level", 14);
  }

  void HourAxis() {
    const double raw = hours_ / 12.0;
    double step = 1.0 / 60.0;
    // 10 hours give 0.83 and so a step of 1 hour; half an hour gives 0.042 and so 5 minutes.
    for (double s : {1.0 / 60, 5.0 / 60, 0.25, 0.5, 1.0, 2.0, 4.0, 6.0, 12.0, 24.0})
      if (s >= raw) {
        step = s;
        break;
      }
    // Past the end of the list the step is a whole number of days: 600 hours give 50 and so 72
    // hours.
    if (raw > 24.0) step = std::ceil(raw / 24.0) * 24.0;
    cairo_set_source_rgb(cr_, 0.2, 0.2, 0.2);
    for (double h = 0; h <= hours_ + 1e-9; h += step)
      Text(cr_, X(h * 3600.0), kBotY1 + 20,
           step < 0.25 ? fmt::format("{:.0f} min", h * 60) : fmt::format("{:g} h", h), 14, 0.5);
    Text(cr_, (kLeft + kRight) / 2, kBotY1 + 44, "played time (time away is not drawn)", 15, 0.5);
  }

  /// One line per scene: solid (main) or dashed (limited) through the rows of its scene,
  /// broken between sessions; dotted at the last value across a stretch of the other scene.
  template <class F>
  void Series(F value, Rgb color, double width, bool stepped = false) {
    for (int scene : {0, 1}) {
      Color(cr_, color, scene == 1 ? 0.85 : 1.0);
      cairo_set_line_width(cr_, width);
      if (scene == 1) Dash(cr_, 7, 3);
      const TimelineRow* last = nullptr;  // this scene's previous row
      bool otherBetween = false;
      std::vector<std::pair<double, double>> waits;  // dotted: from x to x at y
      std::vector<double> waitY;
      for (const TimelineRow& row : r_.timeline) {
        if (row.scene != scene) {
          otherBetween = otherBetween || last;
          continue;
        }
        const double x = X(row.playedSeconds), y = value(row);
        if (!last || row.session != last->session || otherBetween) {
          if (last && otherBetween) {
            waits.emplace_back(X(last->playedSeconds), x);
            waitY.push_back(value(*last));
          }
          cairo_move_to(cr_, x, y);
        } else {
          if (stepped) cairo_line_to(cr_, x, value(*last));
          cairo_line_to(cr_, x, y);
        }
        last = &row;
        otherBetween = false;
      }
      cairo_stroke(cr_);
      cairo_set_line_width(cr_, std::max(1.0, width * 0.6));
      Dash(cr_, 1.5, 4);
      for (std::size_t i = 0; i < waits.size(); ++i)
        Line(cr_, waits[i].first, waitY[i], waits[i].second, waitY[i]);
      cairo_set_dash(cr_, nullptr, 0, 0);
    }
  }

  /// Numbered markers in the strip above the panels (in lanes, so that none covers another),
  /// a dashed line from each down through the panels, and the key of numbers beside the chart.
  void Milestones() {
    constexpr int kLanes = 3;
    double laneEnd[kLanes];
    std::fill(std::begin(laneEnd), std::end(laneEnd), -1e9);
    Color(cr_, kInk);
    Text(cr_, kKeyX, kTopY0 + 2, "milestones (played time, day)", 15);
    int n = 0;
    for (const Milestone& m : r_.milestones) {
      ++n;
      const double x = X(m.playedSeconds);
      int lane = 0;
      for (int i = 0; i < kLanes; ++i) {
        if (laneEnd[i] < x - kMarker) {
          lane = i;
          break;
        }
        if (laneEnd[i] < laneEnd[lane]) lane = i;
      }
      const double cx = std::max(x, laneEnd[lane] + kMarker + 1);
      laneEnd[lane] = cx + kMarker;
      const double cy = kStripY1 - kMarker - 1 - lane * (2 * kMarker + 3);
      cairo_set_source_rgba(cr_, 0.15, 0.15, 0.15, 0.55);
      cairo_set_line_width(cr_, 1);
      Dash(cr_, 4, 4);
      Line(cr_, x, kTopY0, x, kBotY1);
      cairo_set_dash(cr_, nullptr, 0, 0);
      Line(cr_, cx, cy + kMarker, x, kTopY0);
      cairo_set_source_rgb(cr_, 0.25, 0.25, 0.3);
      cairo_arc(cr_, cx, cy, kMarker, 0, 2 * M_PI);
      cairo_fill(cr_);
      cairo_set_source_rgb(cr_, 1, 1, 1);
      Text(cr_, cx, cy + 4, std::to_string(n), 11, 0.5);
      // The key: the number, the name, when.
      const double ky = kTopY0 + 28 + (n - 1) * 22;
      cairo_set_source_rgb(cr_, 0.25, 0.25, 0.3);
      cairo_arc(cr_, kKeyX + kMarker, ky - 4, kMarker, 0, 2 * M_PI);
      cairo_fill(cr_);
      cairo_set_source_rgb(cr_, 1, 1, 1);
      Text(cr_, kKeyX + kMarker, ky, std::to_string(n), 11, 0.5);
      Color(cr_, kInk);
      Text(cr_, kKeyX + 2 * kMarker + 8, ky, m.name, 14);
      Text(cr_, kWidth - 12, ky, fmt::format("{}, day {}", Played(m.playedSeconds), m.day), 13, 1);
    }
  }

  void Legend() {
    struct Entry {
      const char* name;
      Rgb color;
    };
    const Entry entries[] = {{"income/s", kIncome},          {"slice line", kSlice},
                             {"line 1", kAuto[0]},           {"line 2", kAuto[1]},
                             {"line 3", kAuto[2]},           {"line 4", kAuto[3]},
                             {"reincarnation level", kTrans}};
    double x = kLeft;
    double y = kHeight - 70;
    for (const Entry& e : entries) {
      Color(cr_, e.color);
      cairo_rectangle(cr_, x, y - 10, 24, 6);
      cairo_fill(cr_);
      Color(cr_, kInk);
      Text(cr_, x + 30, y, e.name, 14);
      x += e.name == std::string("reincarnation level") ? 200 : 130;
    }
    // The scenes: bands and line styles.
    x = kLeft;
    y = kHeight - 38;
    const auto band = [&](Rgb c, const char* name, double w) {
      Color(cr_, c);
      cairo_rectangle(cr_, x, y - 12, 24, 14);
      cairo_fill(cr_);
      Color(cr_, kInk);
      Text(cr_, x + 30, y, name, 14);
      x += w;
    };
    band({0.90, 0.90, 0.97}, "main scene: solid lines", 260);
    band({1.0, 0.88, 0.78}, "limited scene: dashed lines", 270);
    Color(cr_, kInk);
    cairo_set_line_width(cr_, 1.5);
    Dash(cr_, 1.5, 4);
    Line(cr_, x, y - 5, x + 24, y - 5);
    cairo_set_dash(cr_, nullptr, 0, 0);
    Text(cr_, x + 30, y, "a scene's figures while the other scene is played", 14);
  }

  cairo_t* cr_;
  const DaysResult& r_;
  double hours_ = 0;
  double logLo_ = 1e9, logHi_ = -1e9;
  double levelHi_ = 10;
  double levelDecades_ = 1;
  double transHi_ = 2;
};

// ---- spread.png ---------------------------------------------------------------------------------

constexpr int kSpreadWidth = 1600;
constexpr double kSpreadLeft = 260, kSpreadRight = 1180, kRowHeight = 40, kSpreadTop = 90;

class SpreadChart {
 public:
  SpreadChart(cairo_t* cr, const SeedSpread& s) : cr_(cr), s_(s) {
    double lo = 1e300, hi = 0;
    for (const SeedSpread::Row& row : s.rows)
      for (const std::optional<double>& t : row.seconds)
        if (t) lo = std::min(lo, *t), hi = std::max(hi, *t);
    if (hi <= 0) lo = 60, hi = 3600;
    lo_ = std::log10(std::max(lo / 1.3, 1.0));
    hi_ = std::max(lo_ + 1, std::log10(hi * 1.3));
  }

  static int Height(const SeedSpread& s) {
    return static_cast<int>(kSpreadTop + kRowHeight * static_cast<double>(s.rows.size()) + 90);
  }

  void Draw() {
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
    cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    const double bottom = kSpreadTop + kRowHeight * static_cast<double>(s_.rows.size());
    Color(cr_, kInk);
    Text(cr_, 20, 30,
         fmt::format("time to each milestone across seeds {} (played time, log scale)", Seeds()),
         20);
    Text(cr_, 20, 56,
         "a dot per seed, the bar from the first to the last, the tick the median; n/N: seeds "
         "that reached it",
         14);
    for (std::size_t i = 0; i < s_.rows.size(); ++i)
      if (i % 2 == 0) {
        cairo_set_source_rgb(cr_, 0.95, 0.95, 0.97);
        cairo_rectangle(cr_, 10, kSpreadTop + kRowHeight * static_cast<double>(i),
                        kSpreadWidth - 20, kRowHeight);
        cairo_fill(cr_);
      }
    // The time axis: round played times.
    for (double t : {10.0, 30.0, 60.0, 120.0, 300.0, 600.0, 1200.0, 1800.0, 3600.0, 7200.0,
                     4 * 3600.0, 8 * 3600.0, 16 * 3600.0, 24 * 3600.0, 48 * 3600.0, 96 * 3600.0}) {
      const double l = std::log10(t);
      if (l < lo_ - 1e-9 || l > hi_ + 1e-9) continue;
      const bool major = t == 60.0 || t == 600.0 || t == 3600.0 || t == 24 * 3600.0;
      const double x = X(t);
      cairo_set_line_width(cr_, major ? 0.8 : 0.4);
      cairo_set_source_rgba(cr_, 0.3, 0.3, 0.3, major ? 0.5 : 0.3);
      Line(cr_, x, kSpreadTop, x, bottom);
      cairo_set_source_rgb(cr_, 0.2, 0.2, 0.2);
      Text(cr_, x, bottom + 20, t < 60 ? fmt::format("{} s", t) : Played(t), 13, 0.5);
    }
    Text(cr_, (kSpreadLeft + kSpreadRight) / 2, bottom + 46, "played time (time away is not drawn)",
         15, 0.5);
    for (std::size_t i = 0; i < s_.rows.size(); ++i) Row(s_.rows[i], i);
  }

 private:
  double X(double seconds) const {
    const double l = std::clamp(std::log10(std::max(seconds, 1.0)), lo_, hi_);
    return kSpreadLeft + (kSpreadRight - kSpreadLeft) * (l - lo_) / (hi_ - lo_);
  }

  std::string Seeds() const {
    return s_.seeds.empty() ? std::string()
                            : fmt::format("{}-{}", s_.seeds.front(), s_.seeds.back());
  }

  void Row(const SeedSpread::Row& row, std::size_t i) {
    const double y = kSpreadTop + kRowHeight * (static_cast<double>(i) + 0.5);
    Color(cr_, kInk);
    Text(cr_, kSpreadLeft - 14, y + 5, row.name, 15, 1);
    std::vector<double> reached;
    for (const std::optional<double>& t : row.seconds)
      if (t) reached.push_back(*t);
    std::sort(reached.begin(), reached.end());
    const std::string count = fmt::format("{}/{}", reached.size(), row.seconds.size());
    if (reached.empty()) {
      Text(cr_, kSpreadRight + 16, y + 5, count + "  not reached", 14);
      return;
    }
    cairo_set_source_rgba(cr_, 0.10, 0.35, 0.75, 0.35);
    cairo_set_line_width(cr_, 8);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    Line(cr_, X(reached.front()), y, X(reached.back()), y);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    for (double t : reached) {
      cairo_set_source_rgb(cr_, 0.10, 0.35, 0.75);
      cairo_arc(cr_, X(t), y, 4.5, 0, 2 * M_PI);
      cairo_fill(cr_);
    }
    const double median = *row.Median();
    Color(cr_, kTrans);
    cairo_set_line_width(cr_, 3);
    Line(cr_, X(median), y - 13, X(median), y + 13);
    Color(cr_, kInk);
    Text(cr_, kSpreadRight + 16, y + 5,
         fmt::format("{}  median {}  ({} … {})", count, Played(median), Played(reached.front()),
                     Played(reached.back())),
         14);
  }

  cairo_t* cr_;
  const SeedSpread& s_;
  double lo_ = 0, hi_ = 1;  // log10 of played seconds
};

}  // namespace

bool DrawTimeline(const DaysResult& result, const std::filesystem::path& png, std::string* error) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  TimelineChart(cr, result).Draw();
  cairo_destroy(cr);
  return WritePng(surface, png, error);
}

bool DrawSpread(const SeedSpread& spread, const std::filesystem::path& png, std::string* error) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSpreadWidth, SpreadChart::Height(spread));
  cairo_t* cr = cairo_create(surface);
  SpreadChart(cr, spread).Draw();
  cairo_destroy(cr);
  return WritePng(surface, png, error);
}

}  // namespace app
