#include "game/play/fruit.h"

#include <algorithm>

#include "engine/physics/physics.h"

namespace game {

void Fruit::SliceEnd() {
  for (const auto& piece : pieceList) {
    engine::SceneObject* p = piece.Get();
    if (!p) continue;
    p->GetTransform().SetParent(&GetTransform(), true);
    // A falling slice would stay behind on the board while its fruit is carried away: from
    // here on it rides along.
    if (auto* body = p->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
  }
}

std::array<engine::vec2, 2> Fruit::CalSliceUV() const {
  constexpr float kScale = 1.0f / 512.0f;
  const float w = size.x - hVector.x - hVector.y;
  const float h = size.y - vVector.x - vVector.y;
  const engine::vec2 start =
      engine::vec2((size.x - hVector.y) - w, (size.y - vVector.x) - h) * kScale;
  const engine::vec2 end = start + engine::vec2(w, h) * kScale;
  return {start, end};
}

void Fruit::RemovePiece(const engine::SceneObject& piece) {
  const engine::Handle h = piece.GetHandle();
  pieceList.erase(std::remove_if(pieceList.begin(), pieceList.end(),
                                 [h](const auto& r) { return r.GetHandle() == h; }),
                  pieceList.end());
}

}  // namespace game
