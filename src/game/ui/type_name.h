#pragma once
// A class's name without its namespace ("UIMain" for game::UIMain): the key of the panel
// registries and the name their log lines print.

#include <string>
#include <typeinfo>

namespace game {

std::string ShortTypeName(const std::type_info& type);

/// ShortTypeName of T, demangled once per type: the panel lookups ask for it every frame.
template <class T>
const std::string& ShortTypeNameOf() {
  static const std::string name = ShortTypeName(typeid(T));
  return name;
}

}  // namespace game
