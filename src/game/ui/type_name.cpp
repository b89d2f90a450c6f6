/*
 * Shortens a type's name by demangling it and keeping what follows the last scope mark.
 */
#include "game/ui/type_name.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace game {

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler's buffer comes from malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> full(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && full ? full.get() : type.name();
  const std::size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace game
