#pragma once
// The record's stream written and read straight from and into a UserData, without a graph in
// between: the layout the graph writer gives ToNrbf's graph (ids 1, 2, … in the builder's
// order, objects in the writer's queue order), byte for byte. Internal to the codec, which
// falls back on the graph for everything this does not cover; visible for its tests and the
// fuzz target.

#include <optional>
#include <string>
#include <string_view>

#include "game/core/nrbf/nrbf.h"
#include "game/economy/user_data.h"

namespace game::detail {

/// The shapes ToNrbf builds its graph from (shared, built once).
const nrbf::ShapePtr& UserDataShape();
const nrbf::ShapePtr& PlayerDataShape();
extern const char* const kPlayerDataQualified;

/// nrbf::Write(ToNrbf(data)), or nothing when a scene state is null or held under two scene
/// keys (layouts left to the graph).
std::optional<std::string> WriteRecordStream(const UserData& data);

/// The record whose WriteRecordStream is exactly `bytes`, with every date-time in range; nothing
/// for any other input (which the graph reader then decodes or refuses with its reason). Never
/// allocates beyond a multiple of the input's size.
std::optional<UserData> ReadRecordStream(std::string_view bytes);

}  // namespace game::detail
