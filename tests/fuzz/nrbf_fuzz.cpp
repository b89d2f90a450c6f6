// libFuzzer target: any input is a stream (and, separately, a stored text, range checks
// included) that must end in a record or a FormatError. A record that does decode must survive
// being written and read again unchanged (the stream written straight from it the graph
// writer's), and a stream the direct reader takes must be one the graph reader makes into the
// same record.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/platform/log.h"
#include "game/core/player_prefs_serializer.h"
#include "game/economy/user_data_codec.h"
#include "game/economy/user_data_codec_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  try {
    const game::UserData d = game::DecodeUserData(input);
    game::UnreachableValue(d);  // names any value, NaN and extremes too
    // Compared by their streams: NaN members would make a field-wise comparison fail.
    const std::string bytes = game::EncodeUserData(d);
    if (game::EncodeUserData(game::DecodeUserData(bytes)) != bytes) std::abort();
    if (game::nrbf::Write(game::ToNrbf(d)) != bytes) std::abort();  // the graph writes the same
  } catch (const game::nrbf::FormatError&) {
  }
  if (const auto direct = game::detail::ReadRecordStream(input)) {
    game::UserData viaGraph;
    try {
      game::FromNrbf(game::nrbf::Read(input), &viaGraph);
    } catch (const game::nrbf::FormatError&) {
      std::abort();  // taken directly, refused by the graph reader
    }
    if (game::EncodeUserData(*direct) != game::EncodeUserData(viaGraph)) std::abort();
  }
  try {
    game::DecodeStoredRecord(input);
  } catch (const game::nrbf::FormatError&) {
  }
  return 0;
}
