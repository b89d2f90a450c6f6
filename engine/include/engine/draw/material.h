#pragma once
// Surface description for meshes: colour, optional texture, vertex colours, lit or unlit,
// opaque or transparent (the transparent pass draws after the opaque one, back to front), and
// for lit surfaces how they shine: a specular highlight of the light and a reflection of a
// simple environment (a bright sky above, a warm horizon, the ground below), which is what
// makes metal look like metal.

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
  float specular = 0.0f;    // the highlight's strength (0: none)
  float shininess = 32.0f;  // its sharpness (Blinn-Phong exponent)
  float reflection = 0.0f;  // how much of the surface's lit colour the environment replaces
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
