#pragma once
// The UI kit's atlas builder and shared painters. Internal to the content art code.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <cairo.h>

#include "content/art/canvas.h"
#include "content/art/ui_kit.h"

namespace content::art {

/// Sprites are added with a size and a painter; Build packs them into shelves of one layout and
/// makes the kit's two atlases of it, each running its sprites' painters with the origin at
/// the region's top-left and drawing clipped to it.
class AtlasBuilder {
 public:
  using Painter = std::function<void(cairo_t* cr, double w, double h)>;
  /// `border`: left, bottom, right, top (sliced sprites).
  void Add(std::string name, int w, int h, Painter paint, engine::vec4 border = engine::vec4(0));
  /// A picture that fills its whole region and is stretched far (backdrops, the splash): its
  /// painter also covers a margin around the region, so that filtering at the edges samples
  /// the picture, not the transparent gap (which would fade the edges of a stretched image).
  void AddFilled(std::string name, int w, int h, Painter paint);
  /// One layout `width` pixels wide for every sprite added; the start atlas holds the sprites
  /// named in `start`, the main atlas the others. A sprite keeps its place of the layout in the
  /// atlas that holds it, and an atlas is the layout's size halved (width, height) as long as
  /// its sprites and their gaps still fit: a sprite's texture coordinates (place / size) then
  /// differ from the layout's by a power of two only, exactly, so it samples to the same
  /// pixels in whichever atlas it is.
  UiKitAtlases Build(int width, std::span<const std::string_view> start) const;

 private:
  struct Entry {
    std::string name;
    int w, h;
    Painter paint;
    engine::vec4 border;
    bool bleed = false;
  };
  struct Placed {
    const Entry* e;
    int x, y;  // the region's top-left in the layout
  };
  /// An atlas of the `placed` sprites of a `width` x `height` layout, painted when first drawn.
  UiAtlas MakeAtlas(std::string name, int width, int height,
                    const std::vector<Placed>& placed) const;
  std::vector<Entry> entries_;
};

engine::vec4 Hex(unsigned rgb, float alpha = 1.0f);

/// A rounded body with depth: a soft shadow, a darker bottom edge of `edge` pixels, a face
/// lighter at the top, an outline and a highlight. Fills (x, y, w, h) including the shadow.
void DepthBody(cairo_t* cr, double x, double y, double w, double h, double radius,
               engine::vec4 face, engine::vec4 outline, double edge);
/// A soft drop shadow of a rounded rectangle (a few widening translucent layers).
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread,
                double alpha);
/// Digits and the marks "x", "$", "!" as rounded strokes in the box (x, y, w, h), one cell per
/// character: an outline stroke, then the fill stroke over it.
void StrokedGlyphs(cairo_t* cr, const char* text, double x, double y, double w, double h,
                   double stroke, engine::vec4 fill, engine::vec4 outline, double outlineWidth);

// The icon painters (ui_icons.cpp), each into a w × h box.
void AddIcons(AtlasBuilder& atlas);
void AddDigits(AtlasBuilder& atlas);
/// The coin (or the gem) of icon_gold (icon_diamond) into a w × w square.
void PaintPrize(cairo_t* cr, double w, bool diamond);
/// The start screen's picture into w × h: portrait or landscape by its shape.
void PaintSplash(cairo_t* cr, double w, double h);

}  // namespace content::art
