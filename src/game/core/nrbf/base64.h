#pragma once
// Base64 with the standard alphabet and '=' padding, no line breaks: the text form of a
// stored record.

#include <optional>
#include <string>
#include <string_view>

namespace game::nrbf {

std::string Base64Encode(std::string_view bytes);
/// The bytes, or empty when `text` is not padded standard base64 (any other character, a
/// length that is not a multiple of 4, or misplaced padding). White space anywhere (the line
/// breaks of a wrapping tool, spaces around the text) is skipped.
std::optional<std::string> Base64Decode(std::string_view text);

namespace detail {
/// The same without the SSSE3 paths (what a CPU without SSSE3 runs), for tests to compare.
std::string Base64EncodeScalar(std::string_view bytes);
std::optional<std::string> Base64DecodeScalar(std::string_view text);
}  // namespace detail

}  // namespace game::nrbf
