/*
 * Maps layer names to indices 0 to 31 and builds masks from them, with an empty string marking a
 * free entry.
 */
#include "engine/scene/layers.h"

namespace engine {

Layers::Layers() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

int Layers::NameToLayer(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (names_[i] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) const {
  static const std::string empty;
  return layer < 0 || layer > 31 ? empty : names_[layer];
}

// A known name gives its existing index; a new one takes the first free entry from 8 up, or gives
// -1 when 8 to 31 are full.
int Layers::Define(std::string_view name) {
  if (int l = NameToLayer(name); l >= 0) return l;
  for (int i = 8; i < 32; ++i) {
    if (names_[i].empty()) {
      names_[i] = std::string(name);
      return i;
    }
  }
  return -1;
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) const {
  LayerMask mask = 0;
  for (auto n : names) mask |= Bit(NameToLayer(n));
  return mask;
}

}  // namespace engine
