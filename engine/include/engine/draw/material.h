#pragma once
// Surface description for meshes: colour, optional texture, vertex colours, lit or unlit,
// opaque or transparent (the transparent pass draws after the opaque one, back to front).

#include <memory>
#include <string>

#include "engine/draw/texture.h"
#include "engine/math/math.h"

namespace engine {

struct Material {
  std::string name;
  vec4 color{1.0f};
  std::shared_ptr<Texture> texture;  // null: untextured
  bool vertexColors = false;         // multiply by the mesh's vertex colours
  bool lit = true;
  bool transparent = false;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
