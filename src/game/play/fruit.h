#pragma once
// A fruit on the station: the cut material, where its cross-section picture lies in that
// material's texture, and the pieces cut off it so far.
//
// Ownership: the fruit object owns its pieces. SliceEnd parents them to the fruit so that they
// leave the board and are destroyed with it when the station carries it away.

#include <array>
#include <vector>

#include "engine/draw/material.h"
#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"

namespace game {

class Fruit : public engine::Component {
 public:
  /// The layer of fruit and of the pieces still on the board: the knife's slice check sees it.
  static constexpr const char* kLayer = "Fruit";

  engine::vec2 hVector{0.0f};  // left and right margin of the picture, texture pixels
  engine::vec2 vVector{0.0f};  // top and bottom margin
  engine::vec2 size{512.0f, 512.0f};
  engine::MaterialPtr cutMaterial;
  engine::vec4 juiceColor{1.0f};  // the juice thrown by each cut, from the catalogue entry
  std::vector<engine::Ref<engine::SceneObject>> pieceList;

  /// Parents every live piece to the fruit object, keeping world positions.
  void SliceEnd();
  /// [start, end]: the lower-left and upper-right corners of the picture in texture units,
  /// always scaled by 1/512 (whatever `size` is).
  std::array<engine::vec2, 2> CalSliceUV() const;

  /// Drops `piece` from the list (it was cut again).
  void RemovePiece(const engine::SceneObject& piece);

 protected:
  void Awake() override { pieceList.clear(); }
};

}  // namespace game
