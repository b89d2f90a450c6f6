// libFuzzer target: any input is a stream (and, separately, a stored text, range checks
// included) that must end in a record or a FormatError. A record that does decode must survive
// being written and read again unchanged.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/log.h"
#include "game/core/player_prefs_serializer.h"
#include "game/economy/user_data_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  try {
    const game::UserData d = game::DecodeUserData(input);
    game::UnreachableValue(d);  // names any value, NaN and extremes too
    // Compared by their streams: NaN members would make a field-wise comparison fail.
    const std::string bytes = game::EncodeUserData(d);
    if (game::EncodeUserData(game::DecodeUserData(bytes)) != bytes) std::abort();
  } catch (const game::nrbf::FormatError&) {
  }
  try {
    game::DecodeStoredRecord(input);
  } catch (const game::nrbf::FormatError&) {
  }
  return 0;
}
