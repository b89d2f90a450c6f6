#pragma once
// The kinds of collectible items and how a store entry is obtained. The values are stored and
// exchanged as integers (events, host messages), so they are fixed.

namespace game {

enum class ShopType { Fruit = 0, Knife = 1, Board = 2 };
inline constexpr ShopType kShopTypes[] = {ShopType::Fruit, ShopType::Knife, ShopType::Board};

enum class PriceType { Gold = 0, Diamond = 1, Ads = 2, Random = 3, Mission = 4, AddAds = 5 };

}  // namespace game
