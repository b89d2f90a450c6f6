#pragma once
// The stored form of the save record: UserData and PlayerData as MS-NRBF class records with
// their members in declaration order, maps as Dictionary<int, …>, id lists as List<int>,
// date-times with their kind bits. The writer names the library kLibraryName; the reader
// accepts any library name.

#include <string>
#include <string_view>

#include "game/core/nrbf/nrbf.h"
#include "game/economy/user_data.h"

namespace game {

inline constexpr const char* kLibraryName =
    "idlechop, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

nrbf::Graph ToNrbf(const UserData& data);
/// Throws nrbf::FormatError when the graph is not a UserData graph (wrong classes, missing or
/// extra members, wrong member types, null maps or lists, duplicate keys, bad date-times).
/// Scene states referenced twice in the graph stay one shared object.
void FromNrbf(const nrbf::Graph& graph, UserData* out);

/// Empty when every value of `data` lies in the range the game itself can reach; otherwise
/// the first one that does not (non-finite or negative amounts, levels and multiples below
/// their minimum or far beyond what any price allows, counters below 0, no main scene …), as
/// a line that names the member.
std::string UnreachableValue(const UserData& data);

/// A stored text (base64; whitespace inside is allowed) back into a record whose values the
/// game can reach; throws nrbf::FormatError otherwise.
UserData DecodeStoredRecord(std::string_view text);

/// The stored text of `data` (the base64 of its stream), checked as a start checks a stored
/// value (its size, every value in the range the game reaches), so that no save writes what
/// the next start would refuse; throws nrbf::FormatError naming what is wrong. A record far
/// past the size limit (scenes sharing one huge list, written once per scene) is refused
/// before it is encoded.
std::string EncodeStoredRecord(const UserData& data);

/// A record offered for import (the save tool, the settings panel): DecodeStoredRecord, and the
/// record as the game would store it again passes the same checks (EncodeStoredRecord), so
/// that nothing is taken in that the game could not save; throws nrbf::FormatError.
UserData DecodeImportedRecord(std::string_view text);

/// Bytes of the stream and back; Decode throws nrbf::FormatError.
std::string EncodeUserData(const UserData& data);
UserData DecodeUserData(std::string_view bytes);

}  // namespace game
