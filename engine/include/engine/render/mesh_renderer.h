#pragma once
// Draws a mesh at its object's transform. Each sub-mesh carries its own material.
// Disabling the component hides the mesh.

#include <memory>

#include "engine/mesh/mesh.h"
#include "engine/scene/component.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;
};

}  // namespace engine
