#include "game/core/math_helper.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace game {
namespace {

constexpr double kUnitPowers[] = {1e3,  1e6,  1e9,  1e12, 1e15, 1e18, 1e21, 1e24, 1e27, 1e30,
                                  1e33, 1e36, 1e39, 1e42, 1e45, 1e48, 1e51, 1e54, 1e57, 1e60,
                                  1e63, 1e66, 1e69, 1e72, 1e75, 1e78, 1e81, 1e84, 1e87, 1e90};
constexpr const char* kUnitNames[] = {"K",  "M",  "B",  "T",  "aa", "ab", "ac", "ad", "ae", "af",
                                      "ag", "ah", "ai", "aj", "ak", "al", "am", "an", "ao", "ap",
                                      "aq", "ar", "as", "at", "au", "av", "aw", "ax", "ay", "az"};
static_assert(std::size(kUnitPowers) == std::size(kUnitNames));

const char* NonFinite(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "∞" : "-∞";
  return nullptr;
}

/// A positive finite value as the shortest decimal that reads back as the same double — the
/// value a person reads: digits[0].digits[1..count) × 10^exp.
struct Decimal {
  char digits[17];
  int count;
  int exp;
};

Decimal Shortest(double a) {
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
  Decimal d{{}, 0, 0};
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') d.digits[d.count++] = *p;
  std::from_chars(p + (p[1] == '+' ? 2 : 1), res.ptr, d.exp);
  return d;
}

/// Three significant digits: digits[0].digits[1]digits[2] × 10^exp.
struct Rounded {
  char digits[3];
  int exp;
};

/// `d` rounded to three significant digits, ties away from zero: the decimal digits are the
/// value itself, so a fourth digit of 5 or more rounds up (a lone 5 is the tie, 1.075 → 1.08).
Rounded RoundThree(const Decimal& d) {
  Rounded r{{'0', '0', '0'}, d.exp};
  for (int i = 0; i < 3 && i < d.count; ++i) r.digits[i] = d.digits[i];
  if (d.count <= 3 || d.digits[3] < '5') return r;
  int i = 2;
  while (i >= 0 && r.digits[i] == '9') r.digits[i--] = '0';
  if (i >= 0) {
    ++r.digits[i];
  } else {
    r.digits[0] = '1';
    ++r.exp;
  }
  return r;
}

void AppendGeneral(std::string& out, const Rounded& r) {
  int n = 3;
  while (n > 1 && r.digits[n - 1] == '0') --n;
  if (r.exp >= 3 || r.exp < -4) {
    out += r.digits[0];
    if (n > 1) {
      out += '.';
      out.append(r.digits + 1, static_cast<std::size_t>(n - 1));
    }
    out += 'E';
    out += r.exp < 0 ? '-' : '+';
    const int e = std::abs(r.exp);
    if (e < 10) out += '0';
    char buf[8];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, e).ptr);
  } else if (r.exp >= 0) {
    const int whole = r.exp + 1;
    for (int i = 0; i < whole; ++i) out += i < n ? r.digits[i] : '0';
    if (n > whole) {
      out += '.';
      out.append(r.digits + whole, static_cast<std::size_t>(n - whole));
    }
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-r.exp - 1), '0');
    out.append(r.digits, static_cast<std::size_t>(n));
  }
}

/// The nearest integer (ties to even) in plain decimal digits; "0" for every zero.
std::string PlainInteger(double num) {
  const double r = std::nearbyint(num);  // the default rounding mode: to nearest, ties to even
  if (r == 0) return "0";
  char buf[400];
  char* end;
  if (std::fabs(r) < 9.0e18)
    end = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(r)).ptr;
  else
    end = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 0).ptr;
  return std::string(buf, end);
}

/// The general format of `value` × 10^shift with three significant digits.
std::string General(double value, int shift) {
  std::string out;
  if (value < 0) out += '-';
  Decimal d = Shortest(std::fabs(value));
  d.exp += shift;
  AppendGeneral(out, RoundThree(d));
  return out;
}

}  // namespace

std::string MathHelper::QFormat(double dblQ) {
  if (const char* text = NonFinite(dblQ)) return text;
  if (dblQ == 0) return "0";
  return General(dblQ, 0);
}

std::string MathHelper::ToGoldUnitStr(double num) {
  if (const char* text = NonFinite(num)) return text;
  int unit = -1;
  for (int i = 0; i < static_cast<int>(std::size(kUnitPowers)); ++i)
    if (num >= kUnitPowers[i]) unit = i;
  if (unit < 0) return PlainInteger(num);
  // The amount over its unit, shifted in decimal rather than divided in binary: the digits a
  // person reads in the amount are the digits rounded (1075 → "1.08K").
  std::string out = General(num, -3 * (unit + 1));
  out += kUnitNames[unit];
  return out;
}

std::string MathHelper::ToOneDecimalStr(float value) {
  if (const char* text = NonFinite(value)) return text;
  char buf[64];
  // Shortest round-trip digits in fixed notation: the decimal a person reads for the float.
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  std::string digits(buf, res.ptr);
  const std::size_t point = digits.find('.');
  std::string whole = point == std::string::npos ? digits : digits.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : digits.substr(point + 1);
  fraction.resize(std::max<std::size_t>(fraction.size(), 2), '0');
  std::string shown = whole + fraction[0];  // every digit kept, the point left out
  if (fraction[1] >= '5') {
    int i = static_cast<int>(shown.size()) - 1;
    for (; i >= 0 && shown[static_cast<std::size_t>(i)] == '9'; --i)
      shown[static_cast<std::size_t>(i)] = '0';
    if (i < 0)
      shown.insert(shown.begin(), '1');
    else
      ++shown[static_cast<std::size_t>(i)];
  }
  shown.insert(shown.end() - 1, '.');
  const bool zero = shown.find_first_not_of("0.") == std::string::npos;
  return (std::signbit(value) && !zero ? "-" : "") + shown;
}

bool MathHelper::GetRandom(engine::Random& random, float rate) { return random.Value() <= rate; }

int MathHelper::GetRandom(engine::Random& random, std::span<const float> rates) {
  float sum = 0.0f;
  for (float r : rates) sum += r;
  const float scaled = sum * 1000.0f;
  int n = 0;
  if (scaled >= 2147483520.0f)  // the largest float below 2^31
    n = INT_MAX;
  else if (scaled > 0.0f)  // false for NaN
    n = static_cast<int>(scaled);
  const int draw = n > 0 ? random.Range(0, n) : 0;
  const float d = static_cast<float>(draw) / 1000.0f;
  float lower = 0.0f;
  for (std::size_t i = 0; i < rates.size(); ++i) {
    const float upper = lower + rates[i];
    if (d >= lower && d < upper) return static_cast<int>(i);
    lower = upper;
  }
  return 0;
}

}  // namespace game
