#pragma once
// The UI art kit: every picture the panels use, drawn with cairo into two atlases: one with
// what the first frame (the start screen) draws, half the main one's size, and the main one with
// the rest.
//
// Names (the layout files refer to sprites by these):
//   panels   card (cream, rounded, outlined, with depth; sliced), card_dark, ribbon (title
//            ribbon; sliced), dim (white: tinted for dim layers), white, shadow_round
//   buttons  btn_green, btn_orange, btn_blue, btn_grey, btn_red (sliced, a darker bottom edge),
//            round_orange, round_blue, round_green, round_purple, round_red (96 px discs), close
//   plates   plate_on (affordable, green), plate_off (grey); card_owned, card_locked (item
//            card faces; sliced); bar_bg, bar_fill (progress bars; sliced), badge (count bubble)
//   icons    icon_gold, icon_diamond, icon_translife, icon_store, icon_supershop, icon_settings,
//            icon_limit, icon_limit_exit, icon_exit, icon_carrot, icon_finger, icon_cleaver,
//            icon_key, icon_box,
//            icon_wheel, icon_boost_perfect, icon_boost_speed, icon_boost_gold, icon_lock,
//            icon_video, icon_star
//   digits   digit_0 … digit_9 (the gold multiple's faces), digit_x (the "×" before them)
//   effects  ripple (touch ring), sparkle
//   prizes   not in the atlases: prize_gold, prize_diamond (PrizePictures)
//   splash   not in the atlases: SplashAtSize (the start screen's picture; the title is a text
//            over it)

#include <memory>
#include <vector>

#include "engine/draw/texture.h"
#include "engine/ui/ui.h"

namespace content::art {

struct UiAtlas {
  std::shared_ptr<engine::Texture> texture;
  std::vector<engine::SpritePtr> sprites;  // each a region of `texture`
};

/// The kit's two atlases; each sprite is in exactly one. `start` holds exactly the sprites the
/// first frame draws, so that the first frame paints and uploads only that; `main` holds the
/// rest, painted after the first frame and uploaded when first drawn.
struct UiKitAtlases {
  UiAtlas start;
  UiAtlas main;
};

/// Places the kit's sprites; the atlases are painted when first drawn (tens of milliseconds
/// for the main one; once per run).
UiKitAtlases DrawUiKit();

/// The coin and the gem of the kit's icons at a prize's size (kPrizeSize square, each a texture
/// of its own, painted when first drawn): the reward panel's and the reward tip's big pictures,
/// which the 96 px icons showed blurred at 180 to 360 screen pixels.
inline constexpr int kPrizeSize = 256;
std::vector<engine::SpritePtr> PrizePictures();

/// The start screen's picture ("splash") as a texture of its own, `width` × `height` pixels
/// (a window's picture is painted at the size it shows, portrait or landscape by its shape),
/// painted when first drawn.
engine::SpritePtr SplashAtSize(int width, int height);

}  // namespace content::art
