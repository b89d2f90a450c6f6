#pragma once
// Art made in code from the catalogue's recipes: cut-face pictures, board textures and the
// store icons. Every function draws a fresh texture; callers cache what they reuse.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "content/catalogue_data.h"
#include "engine/draw/texture.h"

namespace content::art {

inline constexpr int kIconSize = 128;
inline constexpr int kBoardTextureWidth = 256, kBoardTextureHeight = 640;

/// The cut material's texture: `cut.size` pixels, the cross-section filling the region inside
/// the margins (hVector left/right, vVector top/bottom), the outermost layer's colour around it
/// so that filtering at the region's border never bleeds a foreign colour.
std::shared_ptr<engine::Texture> DrawCutFace(const FruitRecipe& fruit);
/// The same picture, painted when the renderer first draws it: a cut face costs a few
/// milliseconds of painting, and most are never seen (headless runs see none).
std::shared_ptr<engine::Texture> CutFaceWhenDrawn(const FruitRecipe& fruit);

/// Whether the board shows wood at its sides (side grain, end grain) and a juice groove.
bool BoardIsWood(const BoardRecipe& board);
/// The board's texture in the bands BuildBoardMesh reads (kBoardTopShare): the top (x across,
/// rows along the board's length), the long sides' grain and the end grain.
std::shared_ptr<engine::Texture> DrawBoardTexture(const BoardRecipe& board);
/// The same texture, painted when the renderer first draws it (a headless run draws none).
std::shared_ptr<engine::Texture> BoardTextureWhenDrawn(const BoardRecipe& board);

/// A fruit's skin relief (FruitModel::relief, which must be set): kSkinTextureWidth round the
/// fruit by kSkinTextureHeight along it, grey about kSkinBase; the skin's material multiplies its
/// colours by 1 / kSkinBase, so that the base grey shows them as they are.
inline constexpr int kSkinTextureWidth = 128, kSkinTextureHeight = 256;
inline constexpr float kSkinBase = 0.8f;
std::shared_ptr<engine::Texture> DrawSkinTexture(const FruitRecipe& fruit);
std::shared_ptr<engine::Texture> SkinTextureWhenDrawn(const FruitRecipe& fruit);

/// The store icons, kIconSize square, named "FruitIcon_<id>", "KnifeIcon_<id>", "BoardIcon_<id>".
std::shared_ptr<engine::Texture> DrawFruitIcon(const FruitRecipe& fruit);
/// `size` other than kIconSize draws the same picture at that size ("KnifeIcon_<id>@<size>").
std::shared_ptr<engine::Texture> DrawKnifeIcon(const KnifeRecipe& knife, int size = kIconSize);
std::shared_ptr<engine::Texture> DrawBoardIcon(const BoardRecipe& board);
/// The same icons, painted when the renderer first draws them: the store holds an icon for
/// every entry, and a headless run draws none.
std::shared_ptr<engine::Texture> FruitIconWhenDrawn(const FruitRecipe& fruit);
std::shared_ptr<engine::Texture> KnifeIconWhenDrawn(const KnifeRecipe& knife, int size = kIconSize);
std::shared_ptr<engine::Texture> BoardIconWhenDrawn(const BoardRecipe& board);

/// A `width` × `height` texture named `name` whose pixels are those `draw` returns, painted
/// when the renderer first draws it (Texture::paint) or ahead of that by engine::PaintAhead. A
/// picture of another size is refused with a log line (the texture then draws white).
std::shared_ptr<engine::Texture> WhenDrawn(std::string name, int width, int height,
                                           std::function<std::shared_ptr<engine::Texture>()> draw);

}  // namespace content::art
