#pragma once
// The reward loop's pictures, drawn in code: the prize wheel and its pointer, the cards' back
// and face, the slice-level icon, and the flying carrot (gold or diamond) with its wings. The
// coin, gem, key, video and boost icons are the UI kit's. Every function draws a fresh
// texture; callers cache them.

#include <memory>
#include <string>
#include <vector>

#include "engine/draw/texture.h"
#include "engine/math/math.h"

namespace content::art {

/// One sector of the wheel: where the pointer stands for it (degrees, counter-clockwise from
/// straight up, as the pointer turns about the screen axis), its colour and its two lines.
struct WheelSectorArt {
  float angle = 0;
  engine::vec4 color{1.0f};
  std::string amount;  // the big line ("+25")
  std::string kind;    // the small line ("等级")
};

/// The wheel, `size` square: the sectors centred on their pointer angles, a rim with lights.
std::shared_ptr<engine::Texture> DrawWheel(const std::vector<WheelSectorArt>& sectors, int size);
/// The pointer, `size` square (the wheel's size): a needle from the centre pointing up and a hub,
/// so it turns about its centre.
std::shared_ptr<engine::Texture> DrawWheelPointer(int size);

inline constexpr int kCardWidth = 160, kCardHeight = 208;
std::shared_ptr<engine::Texture> DrawCardBack();
std::shared_ptr<engine::Texture> DrawCardFace();

/// A sunburst of soft rays behind a prize, `size` square.
std::shared_ptr<engine::Texture> DrawRays(int size);

/// The slice-level reward (a green ball with an arrow up), kIconSize square.
std::shared_ptr<engine::Texture> DrawLevelIcon();

/// The carrot's body with the badge of its kind (gold or diamond), and one wing in its tint.
std::shared_ptr<engine::Texture> DrawCarrot(bool diamond);
std::shared_ptr<engine::Texture> DrawCarrotWing(bool diamond);

}  // namespace content::art
