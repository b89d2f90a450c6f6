#pragma once
// The layout report of a screenshot (--layout-report): every visible UI element of the saved
// frame as JSON, for checks that a screen reads well at a window size.

#include <filesystem>

namespace engine {
class Renderer;
class World;
}  // namespace engine

namespace app {

/// The report of the frame `renderer` last drew of `world` (`width` × `height` pixels), written
/// to `file`:
///   {"size": [w, h], "elements": [{"path": "UIRoot/…", "kind": "text"|"button"|"image",
///    "rect": [x, y, w, h], …}]}
/// in window pixels, y down, in drawing order. A text adds "ink" (its glyphs' bounds), "px"
/// (its glyph height), "fg" (its colour), "bg" (the mean colour behind its glyphs, measured in
/// the frame drawn once more without texts), "alpha", and "outline" with "outlineWidth" when
/// it has one; an image adds "alpha", a button "interactable". The frame drawn without texts
/// is left in the renderer; the caller has read what it needs before. False, with a line on
/// stderr, when the file cannot be written.
bool WriteLayoutReport(engine::World& world, engine::Renderer& renderer, int width, int height,
                       const std::filesystem::path& file);

}  // namespace app
