/*
 * Parses six or eight hex digits, with no prefix, into channels from 0 to 1; another length or
 * character gives nullopt.
 */
#include <cstdint>

#include "engine/math/math.h"

namespace engine {

std::optional<vec4> ParseHexColor(std::string_view digits, float alpha) {
  if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : digits) {
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
    if (d < 0) return std::nullopt;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  // Six digits move up to make room for alpha, so FF8000 becomes FF8000FF and both lengths unpack
  // alike.
  if (digits.size() == 6) v = (v << 8) | 0xFF;
  vec4 c = vec4((v >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF) / 255.0f;
  if (digits.size() == 6) c.w = alpha;
  return c;
}

}  // namespace engine
