/*
 * Turns stored text back into an object graph: the size check runs first, then base64 decoding,
 * then the stream reader, with oversized or undecodable text raising FormatError. A text of
 * exactly kMaxValueBytes still passes.
 */
#include "game/core/player_prefs_serializer.h"

#include <fmt/format.h>

namespace game {

nrbf::Graph PlayerPrefsSerializer::ReadGraph(std::string_view text) {
  return nrbf::Read(ReadStream(text));
}

void PlayerPrefsSerializer::CheckSize(std::string_view text) {
  if (text.size() > kMaxValueBytes)
    throw nrbf::FormatError(fmt::format("stored value of {} bytes exceeds the limit of {}",
                                        text.size(), kMaxValueBytes));
}

std::string PlayerPrefsSerializer::ReadStream(std::string_view text) {
  CheckSize(text);
  auto bytes = nrbf::Base64Decode(text);
  if (!bytes) throw nrbf::FormatError("stored value is not base64");
  return std::move(*bytes);
}

}  // namespace game
