#pragma once
// The recipes of data/catalogue.json: per item its store fields and how its model, its cut
// face and its icon are made. Loading validates everything the art code relies on, so a recipe
// that loads always draws and builds.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "game/economy/item_types.h"

namespace content {

using engine::vec2;
using engine::vec3;
using engine::vec4;

struct StoreFields {
  int id = 0;
  std::string name;
  game::PriceType priceType = game::PriceType::Gold;
  double price = 0;
  vec4 iconBackground{1.0f};
};

// --- Fruits ---------------------------------------------------------------------------------

struct Stripes {
  int count = 0;
  float width = 0.5f;  // share of each period in the stripe colour
  vec4 color{1.0f};
};

/// A band of colour along the fruit's length, t from the back end (0) to the front end (1).
struct Band {
  float from = 0, to = 0;
  vec4 color{1.0f};
};

/// A skin's relief, painted into its texture; `count` is what the pattern repeats: kernels or
/// scales round the fruit, scores along it, net cells round it, fuzz dots, warts, streaks or
/// jagged stripes round it.
enum class SkinPattern { Kernels, Scales, Scores, Net, Fuzz, Warts, Streaks, Jagged };
struct SkinRelief {
  SkinPattern pattern = SkinPattern::Fuzz;
  int count = 1;
};

struct FruitModel {
  float length = 1;
  float radius = 0.1f;
  vec2 squash{1.0f, 1.0f};    // x and y scale of the round cross-section
  float bend = 0;             // sideways (x) offset of both ends, a share of the length
  std::vector<vec2> profile;  // (t along the length 0 … 1 increasing, radius factor ≥ 0)
  vec4 skin{1.0f};
  std::optional<Stripes> stripes;
  std::vector<Band> bands;
  std::optional<SkinRelief> relief;
  float twist = 0;  // turns the stripes make round the fruit from end to end (a twisted dough)
};

enum class CutDetailKind { Seeds, Holes, Spokes, Speckles, Kernels, Spiral };

/// One decoration of the cross-section picture; which fields a kind reads is listed in
/// catalogue_data.cpp. Distances are fractions of the picture's radius.
struct CutDetail {
  CutDetailKind kind = CutDetailKind::Seeds;
  int count = 0;
  float ring = 0, spread = 0, size = 0, inner = 0, outer = 1, width = 0, turns = 0;
  bool drop = false;  // seeds shaped as drops pointing to the centre
  vec4 color{1.0f};
  vec4 edge{0.0f};
};

/// The cross-section picture and where it lies in its texture (the margins CalSliceUV reads).
struct CutFace {
  std::vector<std::pair<float, vec4>> layers;  // concentric discs, radius fraction decreasing
  std::vector<CutDetail> details;
  vec2 hVector{0.0f};  // left and right margin, texture pixels
  vec2 vVector{0.0f};  // top and bottom margin
  vec2 size{512.0f, 512.0f};
};

struct FruitRecipe {
  StoreFields store;
  FruitModel model;
  CutFace cut;
};

// --- Knives ---------------------------------------------------------------------------------

/// A round hole through the blade's flat (above the bevel), as cleavers have near the spine.
struct BladeHole {
  vec2 center{0.0f};
  float radius = 0;
};
/// The square round a hole that the blade's mesh keeps for it: half side = radius * kHoleCell.
inline constexpr float kHoleCell = 1.5f;

struct KnifeRecipe {
  StoreFields store;
  /// Blade outline in the knife's x-y plane, edge along y = 0: from the tip (its first point,
  /// the leftmost) along the edge to the heel (rightmost), then back along the spine.
  std::vector<vec2> outline;
  std::optional<BladeHole> hole;
  float thickness = 0.01f;
  vec4 bladeColor{0.8f}, edgeColor{1.0f};
  std::optional<vec4> pattern;  // a second blade colour drawn as waves
  float handleLength = 0.2f, handleRadius = 0.02f;
  vec4 handleColor{0.3f}, bandColor{0.8f};
};

/// The blade's outline as two chains over x (both running tip to heel) and the height of the
/// ground bevel along its edge.
struct BladeShape {
  explicit BladeShape(const KnifeRecipe& knife);
  std::vector<vec2> edge, spine;
  float tip = 0, heel = 0;  // x of the first and last column
  float bevel = 0;
  float Edge(float x) const;   // the edge's y at x (its lowest, where the outline is vertical)
  float Spine(float x) const;  // the spine's y at x (its highest)
};

// --- Boards ---------------------------------------------------------------------------------

enum class BoardPattern { Grain, Strips, Rings, Plain, Marble, Checker, Border, Rainbow, Stars };

struct BoardRecipe {
  StoreFields store;
  BoardPattern pattern = BoardPattern::Plain;
  vec4 color{1.0f}, accent{0.5f};
  int lines = 0;  // grain lines, strips, rings, veins, squares or stars, by pattern
  float corner = 0.04f;
  std::optional<bool> wood;  // wood sides and a juice groove; unset: as the pattern is wood
};

struct CatalogueData {
  std::vector<FruitRecipe> fruits;
  std::vector<KnifeRecipe> knives;
  std::vector<BoardRecipe> boards;
};

/// Smallest lists the game relies on: fruits 0 … 36, knives 0 … 11, boards 0 … 21.
inline constexpr std::size_t kMinFruits = 37, kMinKnives = 12, kMinBoards = 22;

/// Parses and validates; any fault is a DataError naming the file and the field.
CatalogueData ParseCatalogue(std::string_view text, const std::string& fileName);
CatalogueData LoadCatalogue(const std::filesystem::path& path);

}  // namespace content
