/*
 * Turns stored base64 text back into an object graph, checking its size before decoding and
 * reporting oversized, undecodable or malformed input as nrbf::FormatError.
 */
#include "game/core/player_prefs_serializer.h"

#include <fmt/format.h>

namespace game {

nrbf::Graph PlayerPrefsSerializer::ReadGraph(std::string_view text) {
  if (text.size() > kMaxValueBytes)
    throw nrbf::FormatError(fmt::format("stored value of {} bytes exceeds the limit of {}",
                                        text.size(), kMaxValueBytes));
  const auto bytes = nrbf::Base64Decode(text);
  if (!bytes) throw nrbf::FormatError("stored value is not base64");
  return nrbf::Read(*bytes);
}

}  // namespace game
