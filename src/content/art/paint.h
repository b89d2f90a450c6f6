#pragma once
// Painters shared between the textures and the icons. Internal to the content art code.

#include <cstdint>

#include <cairo.h>

#include "content/catalogue_data.h"

namespace content::art {

/// The cross-section picture in the ellipse centred at (cx, cy) with radii (rx, ry).
void PaintCutFace(cairo_t* cr, const CutFace& cut, double cx, double cy, double rx, double ry,
                  std::uint32_t seed);

/// The board pattern over the whole rectangle (0, 0, w, h) of the current user space.
void PaintBoardPattern(cairo_t* cr, const BoardRecipe& board, double w, double h);

}  // namespace content::art
