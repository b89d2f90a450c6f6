/*
 * Converts bytes to padded base64 text and back through tables computed at compile time. Encoding
 * takes three bytes at a time and looks up two characters per 12 bits. Decoding first tries the
 * text as it stands and, only if that fails and white space is present, strips the white space
 * into a copy and tries once more, so unwrapped text costs no copy. Failure is an empty optional,
 * while empty text decodes to an empty string.
 */
#include "game/core/nrbf/base64.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace game::nrbf {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bytes outside the alphabet, '=' included, map to -1, so a sign test is enough to find a bad
// character.
constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
  std::array<std::int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i)
    t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return t;
}
constexpr auto kDecode = MakeDecodeTable();

/// Two output characters per 12 bits of input: half the lookups of one per 6 bits.
constexpr std::array<std::array<char, 2>, 4096> MakePairTable() {
  std::array<std::array<char, 2>, 4096> t{};
  for (int i = 0; i < 4096; ++i) t[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
  return t;
}
constexpr auto kPairs = MakePairTable();

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  // Prefilling with '=' lets the tail below write only data characters: 4 bytes give 8 characters,
  // and the last two stay '='.
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  char* o = out.data();
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3, o += 4) {
    const std::uint32_t n = std::uint32_t{in[i]} << 16 | std::uint32_t{in[i + 1]} << 8 | in[i + 2];
    std::memcpy(o, kPairs[n >> 12].data(), 2);
    std::memcpy(o + 2, kPairs[n & 4095].data(), 2);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    const std::uint32_t n =
        std::uint32_t{in[i]} << 16 | (rest == 2 ? std::uint32_t{in[i + 1]} << 8 : 0);
    o[0] = kAlphabet[n >> 18];
    o[1] = kAlphabet[(n >> 12) & 63];
    if (rest == 2) o[2] = kAlphabet[(n >> 6) & 63];
  }
  return out;
}

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f';
}

std::optional<std::string> DecodeCompact(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return std::string();
  // Relies on the two size checks above: at least four characters exist, so size() - 2 is in
  // range. "TQ==" gives pad 2 and 4 / 4 * 3 - 2 = 1 byte.
  const std::size_t pad = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
  std::string out(text.size() / 4 * 3 - pad, '\0');
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  char* o = out.data();
  const std::size_t whole = pad ? text.size() - 4 : text.size();  // quads without padding
  for (std::size_t i = 0; i < whole; i += 4, o += 3) {
    const std::int32_t a = kDecode[in[i]], b = kDecode[in[i + 1]], c = kDecode[in[i + 2]],
                       d = kDecode[in[i + 3]];
    // A single -1 makes the OR negative, so this also rejects a '=' before the last quad.
    if ((a | b | c | d) < 0) return std::nullopt;
    const auto n = static_cast<std::uint32_t>(a << 18 | b << 12 | c << 6 | d);
    o[0] = static_cast<char>(n >> 16);
    o[1] = static_cast<char>((n >> 8) & 0xff);
    o[2] = static_cast<char>(n & 0xff);
  }
  if (pad) {
    const std::size_t i = whole;
    const std::int32_t a = kDecode[in[i]], b = kDecode[in[i + 1]],
                       c = pad == 1 ? kDecode[in[i + 2]] : 0;
    if ((a | b | c) < 0) return std::nullopt;
    const auto n = static_cast<std::uint32_t>(a << 18 | b << 12 | c << 6);
    o[0] = static_cast<char>(n >> 16);
    if (pad == 1) o[1] = static_cast<char>((n >> 8) & 0xff);
  }
  return out;
}

}  // namespace

std::optional<std::string> Base64Decode(std::string_view text) {
  if (auto bytes = DecodeCompact(text)) return bytes;
  // Without white space the copy would equal the text and fail the same way.
  if (std::none_of(text.begin(), text.end(), IsSpace)) return std::nullopt;
  // Line breaks of tools that wrap (base64 writes 76 columns), and spaces around the text.
  std::string compact;
  compact.reserve(text.size());
  for (char c : text)
    if (!IsSpace(c)) compact += c;
  return DecodeCompact(compact);
}

}  // namespace game::nrbf
