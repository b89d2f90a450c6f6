#pragma once
// Named layers: 32 bits of a mask. 0 is "Default" and 5 "UI"; content defines the others.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = std::uint32_t;

class Layers {
 public:
  Layers();
  /// The layer named `name`, or -1.
  int NameToLayer(std::string_view name) const;
  const std::string& LayerToName(int layer) const;
  /// The layer named `name`, defining it in the first free slot from 8 up when missing.
  int Define(std::string_view name);
  /// The mask of the named layers; unknown names add nothing.
  LayerMask GetMask(std::initializer_list<std::string_view> names) const;
  static LayerMask Bit(int layer) { return layer < 0 || layer > 31 ? 0u : 1u << layer; }

 private:
  std::array<std::string, 32> names_;
};

}  // namespace engine
