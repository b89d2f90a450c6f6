#pragma once
// A class's name without its namespace ("UIMain" for game::UIMain): the key of the panel
// registries and the name their log lines print.

#include <string>
#include <typeinfo>

namespace game {

std::string ShortTypeName(const std::type_info& type);

}  // namespace game
