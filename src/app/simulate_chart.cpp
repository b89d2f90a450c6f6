// timeline.png: two panels over the played hours. Top: income per second on a log scale.
// Bottom: the slice level and the four automatic lines' levels (left axis) and the
// reincarnation level (right axis, stepped). Sessions are shaded bands, days labelled, each
// milestone a dashed line across both panels with its name.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include <cairo.h>
#include <fmt/format.h>

#include "app/simulate.h"
#include "engine/platform/file_system.h"

namespace app {
namespace {

constexpr int kWidth = 1600, kHeight = 1000;
constexpr double kLeft = 110, kRight = kWidth - 90;
constexpr double kTopY0 = 70, kTopY1 = 520;   // income panel
constexpr double kBotY0 = 590, kBotY1 = 900;  // levels panel

struct Rgb {
  double r, g, b;
};
constexpr Rgb kIncome{0.80, 0.33, 0.05};
constexpr Rgb kSlice{0.10, 0.35, 0.75};
constexpr Rgb kAuto[4] = {
    {0.35, 0.65, 0.95}, {0.20, 0.60, 0.30}, {0.55, 0.75, 0.20}, {0.60, 0.40, 0.75}};
constexpr Rgb kTrans{0.80, 0.10, 0.20};

void Color(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void Text(cairo_t* cr, double x, double y, const std::string& s, double size, double alignX = 0) {
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  cairo_move_to(cr, x - alignX * e.x_advance, y);
  cairo_show_text(cr, s.c_str());
}

class Chart {
 public:
  Chart(cairo_t* cr, const DaysResult& r) : cr_(cr), r_(r) {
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
    levelHi_ = std::ceil(levelHi_ / 10.0) * 10.0;
    transHi_ = std::max(2.0, transHi_ + 1);
  }

  void Draw() {
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
    cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    Sessions();
    Frame(kTopY0, kTopY1);
    Frame(kBotY0, kBotY1);
    IncomeAxis();
    LevelAxes();
    HourAxis();
    IncomeLine();
    LevelLines();
    Milestones();
    Legend();
  }

 private:
  double X(double playedSeconds) const {
    return kLeft + (kRight - kLeft) * (playedSeconds / 3600.0) / hours_;
  }
  double YIncome(double v) const {
    const double l = v > 0 ? std::clamp(std::log10(v), logLo_, logHi_) : logLo_;
    return kTopY1 - (kTopY1 - kTopY0) * (l - logLo_) / (logHi_ - logLo_);
  }
  double YLevel(double lv) const { return kBotY1 - (kBotY1 - kBotY0) * lv / levelHi_; }
  double YTrans(double lv) const { return kBotY1 - (kBotY1 - kBotY0) * lv / transHi_; }

  void Frame(double y0, double y1) {
    cairo_set_source_rgb(cr_, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr_, 1);
    cairo_rectangle(cr_, kLeft, y0, kRight - kLeft, y1 - y0);
    cairo_stroke(cr_);
  }

  /// A band per session (alternating greys) and the day it belongs to above the top panel.
  void Sessions() {
    std::size_t i = 0;
    int lastDay = 0;
    while (i < r_.timeline.size()) {
      const int session = r_.timeline[i].session;
      const double begin = r_.timeline[i].playedSeconds - 60.0;
      std::size_t j = i;
      while (j < r_.timeline.size() && r_.timeline[j].session == session) ++j;
      const double end = r_.timeline[j - 1].playedSeconds;
      const double shade = session % 2 ? 0.90 : 0.95;
      cairo_set_source_rgb(cr_, shade, shade, 0.97);
      for (auto [y0, y1] : {std::pair{kTopY0, kTopY1}, std::pair{kBotY0, kBotY1}}) {
        cairo_rectangle(cr_, X(begin), y0, X(end) - X(begin), y1 - y0);
        cairo_fill(cr_);
      }
      if (r_.timeline[i].day != lastDay) {
        lastDay = r_.timeline[i].day;
        cairo_set_source_rgb(cr_, 0.25, 0.25, 0.25);
        Text(cr_, X(begin) + 3, kTopY0 - 8, fmt::format("day {}", lastDay), 14);
        cairo_set_line_width(cr_, 1.5);
        cairo_move_to(cr_, X(begin), kTopY0 - 20);
        cairo_line_to(cr_, X(begin), kBotY1);
        cairo_stroke(cr_);
      }
      i = j;
    }
  }

  /// A faint line across the panels' width at `y`, labelled on the left axis.
  void GridLine(double y, const std::string& label) {
    cairo_set_line_width(cr_, 0.5);
    cairo_set_source_rgba(cr_, 0.3, 0.3, 0.3, 0.35);
    cairo_move_to(cr_, kLeft, y);
    cairo_line_to(cr_, kRight, y);
    cairo_stroke(cr_);
    cairo_set_source_rgb(cr_, 0.2, 0.2, 0.2);
    Text(cr_, kLeft - 8, y + 5, label, 14, 1);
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
      GridLine(YIncome(std::pow(10.0, l)), fmt::format("1e{}", static_cast<int>(l)));
    cairo_set_source_rgb(cr_, 0.1, 0.1, 0.1);
    Text(cr_, kLeft, 28, "income per second (gold/s, log scale) and levels over played time", 20);
  }

  void LevelAxes() {
    const double step = std::max(1.0, std::ceil(levelHi_ / 50.0) * 10.0);
    for (double lv = 0; lv <= levelHi_ + 1e-9; lv += step)
      GridLine(YLevel(lv), fmt::format("{}", static_cast<int>(lv)));
    Color(cr_, kTrans);
    const double tstep = std::max(1.0, std::ceil(transHi_ / 8.0));
    for (double lv = 0; lv <= transHi_ + 1e-9; lv += tstep)
      Text(cr_, kRight + 8, YTrans(lv) + 5, fmt::format("{}", static_cast<int>(lv)), 14);
    Text(cr_, kRight + 8, kBotY0 - 10, "reinc.", 13);
    cairo_set_source_rgb(cr_, 0.2, 0.2, 0.2);
    Text(cr_, kLeft - 8, kBotY0 - 10, "level", 13, 1);
  }

  void HourAxis() {
    const double raw = hours_ / 12.0;
    double step = 1.0 / 60.0;
    for (double s : {1.0 / 60, 5.0 / 60, 0.25, 0.5, 1.0, 2.0, 4.0, 6.0, 12.0, 24.0})
      if (s >= raw) {
        step = s;
        break;
      }
    if (raw > 24.0) step = std::ceil(raw / 24.0) * 24.0;
    cairo_set_source_rgb(cr_, 0.2, 0.2, 0.2);
    for (double h = 0; h <= hours_ + 1e-9; h += step)
      Text(cr_, X(h * 3600.0), kBotY1 + 20,
           step < 0.25 ? fmt::format("{:.0f} min", h * 60) : fmt::format("{:g} h", h), 14, 0.5);
    Text(cr_, (kLeft + kRight) / 2, kBotY1 + 44, "played time (time away is not drawn)", 15, 0.5);
  }

  /// Lines break between sessions: the time away is not on the axis.
  template <class F>
  void Series(F value, Rgb color, double width, bool stepped = false) {
    Color(cr_, color);
    cairo_set_line_width(cr_, width);
    int session = -1;
    double lastY = 0;
    for (const TimelineRow& row : r_.timeline) {
      const double x = X(row.playedSeconds), y = value(row);
      if (row.session != session) {
        cairo_move_to(cr_, x, y);
        session = row.session;
      } else {
        if (stepped) cairo_line_to(cr_, x, lastY);
        cairo_line_to(cr_, x, y);
      }
      lastY = y;
    }
    cairo_stroke(cr_);
  }

  void IncomeLine() {
    Series([this](const TimelineRow& r) { return YIncome(r.incomePerSecond); }, kIncome, 2.5);
  }

  void LevelLines() {
    for (int i = 0; i < 4; ++i)
      Series([this, i](const TimelineRow& r) { return YLevel(r.autoLv[i]); }, kAuto[i], 1.5);
    Series([this](const TimelineRow& r) { return YLevel(r.sliceLv); }, kSlice, 2.5);
    Series([this](const TimelineRow& r) { return YTrans(r.transLifeLv); }, kTrans, 2, true);
  }

  void Milestones() {
    const double dash[] = {5, 4};
    // Each lane remembers where its last label ends; a label takes the first lane free at its
    // line, or else the one that frees first, so labels close together do not overlap.
    constexpr int kLanes = 12;
    double laneEnd[kLanes];
    std::fill(std::begin(laneEnd), std::end(laneEnd), -1e9);
    cairo_set_font_size(cr_, 13);
    for (const Milestone& m : r_.milestones) {
      const double x = X(m.playedSeconds);
      cairo_set_source_rgba(cr_, 0.15, 0.15, 0.15, 0.7);
      cairo_set_line_width(cr_, 1);
      cairo_set_dash(cr_, dash, 2, 0);
      cairo_move_to(cr_, x, kTopY0);
      cairo_line_to(cr_, x, kBotY1);
      cairo_stroke(cr_);
      cairo_set_dash(cr_, nullptr, 0, 0);
      int lane = 0;
      for (int i = 0; i < kLanes; ++i) {
        if (laneEnd[i] < x) {
          lane = i;
          break;
        }
        if (laneEnd[i] < laneEnd[lane]) lane = i;
      }
      cairo_text_extents_t e;
      cairo_set_font_size(cr_, 13);
      cairo_text_extents(cr_, m.name.c_str(), &e);
      laneEnd[lane] = x + 4 + e.x_advance + 16;
      cairo_set_source_rgb(cr_, 0.1, 0.1, 0.1);
      Text(cr_, x + 4, kTopY0 + 18 + lane * 17, m.name, 13);
    }
  }

  void Legend() {
    struct Entry {
      const char* name;
      Rgb color;
    };
    const Entry entries[] = {{"income/s", kIncome},          {"slice level", kSlice},
                             {"auto 1", kAuto[0]},           {"auto 2", kAuto[1]},
                             {"auto 3", kAuto[2]},           {"auto 4", kAuto[3]},
                             {"reincarnation level", kTrans}};
    double x = kLeft;
    const double y = kHeight - 18;
    for (const Entry& e : entries) {
      Color(cr_, e.color);
      cairo_rectangle(cr_, x, y - 10, 24, 6);
      cairo_fill(cr_);
      cairo_set_source_rgb(cr_, 0.1, 0.1, 0.1);
      Text(cr_, x + 30, y, e.name, 14);
      x += 170;
    }
    cairo_set_source_rgb(cr_, 0.85, 0.85, 0.9);
    cairo_rectangle(cr_, x, y - 12, 24, 12);
    cairo_fill(cr_);
    cairo_set_source_rgb(cr_, 0.1, 0.1, 0.1);
    Text(cr_, x + 30, y, "a session", 14);
  }

  cairo_t* cr_;
  const DaysResult& r_;
  double hours_ = 0;
  double logLo_ = 1e9, logHi_ = -1e9;
  double levelHi_ = 10;
  double transHi_ = 2;
};

}  // namespace

bool DrawTimeline(const DaysResult& result, const std::filesystem::path& png, std::string* error) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  Chart(cr, result).Draw();
  cairo_destroy(cr);
  // Encoded in memory, then written as every output file is (new, renamed into place).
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

}  // namespace app
