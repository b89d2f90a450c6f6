#pragma once
// Painters shared between the textures and the icons. Internal to the content art code.

#include <cstdint>

#include <cairo.h>

#include "content/catalogue_data.h"

namespace content::art {

/// The cross-section picture in the ellipse centred at (cx, cy) with radii (rx, ry).
void PaintCutFace(cairo_t* cr, const CutFace& cut, double cx, double cy, double rx, double ry,
                  std::uint32_t seed);

/// The knife in its model's frame (x along it, y up from the edge: the caller flips the y of a
/// picture's user space), as the play field models it: bevel and edge line, the flat's gradient
/// and sheen, the hole, a bolster and a grip with three rivets. `pixel` is one pixel in model
/// units (line widths).
void PaintKnife(cairo_t* cr, const KnifeRecipe& knife, double pixel);

/// The fruit's skin relief (its model's relief must be set) over (0, 0) … (kSkinTextureWidth,
/// kSkinTextureHeight) of the current user space: x round the fruit (its top at a quarter), y
/// along it, grey about kSkinBase.
void PaintSkinRelief(cairo_t* cr, const FruitRecipe& fruit);

/// The board pattern over the whole rectangle (0, 0, w, h) of the current user space.
void PaintBoardPattern(cairo_t* cr, const BoardRecipe& board, double w, double h);

}  // namespace content::art
