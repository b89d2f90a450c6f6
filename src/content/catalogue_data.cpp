/*
 * Turns catalogue text into recipes for fruits, knives and boards, and reports a broken rule at
 * the node that breaks it. ParseCatalogue and LoadCatalogue both open a DataFile and hand it to
 * ReadCatalogue, which runs ReadList with one reader per kind. These readers take the shared store
 * fields through ReadStore and then their own parts. The code after a check counts on Fail not
 * returning, for instance when it indexes a list whose size was just tested. BladeShape splits a
 * knife's outline into edge and spine, and ReadKnife uses it to test where a hole may lie.
 */
#include "content/catalogue_data.h"

#include <algorithm>
#include <cmath>

#include "content/data_reader.h"

namespace content {

namespace {

using game::PriceType;

// The strings are the spellings a catalogue may use; a new price type needs an entry here before a
// file can name it.
PriceType ReadPriceType(const Node& n) {
  return n.Enum<PriceType>({{"Gold", PriceType::Gold},
                            {"Diamond", PriceType::Diamond},
                            {"Ads", PriceType::Ads},
                            {"Random", PriceType::Random},
                            {"Mission", PriceType::Mission},
                            {"AddAds", PriceType::AddAds}});
}

/// The store fields shared by every kind; `position` is the entry's place in its list.
StoreFields ReadStore(const Node& n, int position) {
  StoreFields s;
  s.id = n["id"].Int();
  // The position counts from 0, so an id is also the index into its list. Gaps and duplicates fail
  // alike: ids 0, 1, 1 fail at the third entry, where 2 is expected.
  if (s.id != position)
    n["id"].Fail("entries must be in id order: expected id " + std::to_string(position) +
                 ", found " + std::to_string(s.id));
  s.name = n["name"].String();
  if (s.name.empty()) n["name"].Fail("a name must not be empty");
  s.priceType = ReadPriceType(n["priceType"]);
  s.price = n["price"].Double();
  if (s.price < 0) n["price"].Fail("a price must not be negative");
  // Checks the icon's own keys alone. The keys of the entry itself are checked by the calling
  // reader, which knows the full set for its kind.
  const Node icon = n["icon"];
  icon.AllowOnly({"background"});
  s.iconBackground = icon["background"].Color();
  return s;
}

/// Entry 0 of the fruit and knife lists is the random choice and nothing else is.
void CheckRandomEntry(const Node& entry, const StoreFields& s, bool randomList) {
  const bool shouldBeRandom = randomList && s.id == 0;
  // Comparing the two booleans catches both mistakes: entry 0 of the fruits priced in Gold, and
  // entry 3 priced as Random. With `randomList` false, a Random price fails at any position.
  if (shouldBeRandom != (s.priceType == PriceType::Random))
    entry["priceType"].Fail(shouldBeRandom ? "entry 0 must be the Random entry"
                                           : "only entry 0 of fruits and knives may be Random");
}

// Passes `minCount` on to Items; a profile asks for 2 points and a blade outline for 3.
std::vector<vec2> ReadPoints(const Node& n, std::size_t minCount) {
  std::vector<vec2> out;
  for (const Node& p : n.Items(minCount)) out.push_back(p.Vec2());
  return out;
}

// Optional parts that are absent leave the defaults of FruitModel in place. The profile is the
// part with rules between its points, and these are checked after all of them have been read.
FruitModel ReadFruitModel(const Node& n) {
  n.AllowOnly({"length", "radius", "squash", "bend", "profile", "skin", "stripes", "bands",
               "relief", "twist"});
  FruitModel m;
  if (auto r = n.Optional("relief")) {
    r->AllowOnly({"pattern", "count"});
    m.relief = SkinRelief{(*r)["pattern"].Enum<SkinPattern>({{"kernels", SkinPattern::Kernels},
                                                             {"scales", SkinPattern::Scales},
                                                             {"scores", SkinPattern::Scores},
                                                             {"net", SkinPattern::Net},
                                                             {"fuzz", SkinPattern::Fuzz},
                                                             {"warts", SkinPattern::Warts},
                                                             {"streaks", SkinPattern::Streaks},
                                                             {"jagged", SkinPattern::Jagged}}),
                          (*r)["count"].Int(1, 400)};
  }
  if (auto t = n.Optional("twist")) m.twist = t->Float(-8, 8);
  m.length = n["length"].Float(0.05f, 10.0f);
  m.radius = n["radius"].Float(0.005f, 2.0f);
  if (auto s = n.Optional("squash")) {
    m.squash = s->Vec2();
    if (m.squash.x <= 0.05f || m.squash.y <= 0.05f || m.squash.x > 4 || m.squash.y > 4)
      s->Fail("squash factors must lie in (0.05, 4]");
  }
  if (auto b = n.Optional("bend")) m.bend = b->Float(-0.15f, 0.15f);
  const Node profile = n["profile"];
  m.profile = ReadPoints(profile, 2);
  // t must rise strictly, so 0, 0.5, 0.5, 1 fails at the third point. The node is fetched again by
  // index so that the message can point at the single point and not at the whole profile.
  for (std::size_t i = 0; i < m.profile.size(); ++i) {
    const vec2 p = m.profile[i];
    const Node point = profile.Items()[i];
    if (p.x < 0 || p.x > 1) point.Fail("t must lie in [0, 1]");
    if (p.y < 0 || p.y > 2) point.Fail("a radius factor must lie in [0, 2]");
    if (i > 0 && p.x <= m.profile[i - 1].x) point.Fail("t must increase along the profile");
  }
  // front() and back() are valid because ReadPoints asked for at least two points. Comparing
  // exactly is fine here, as 0 and 1 have exact float values.
  if (m.profile.front().x != 0 || m.profile.back().x != 1)
    profile.Fail("the profile must run from t = 0 to t = 1");
  // A factor of 0 is allowed, so that the ends can close, but at least one must exceed 0.05: 0, 1,
  // 0 passes and 0, 0.04, 0 fails.
  bool thick = false;
  for (const vec2 p : m.profile) thick = thick || p.y > 0.05f;
  if (!thick) profile.Fail("the profile has no body (every radius factor is near 0)");
  m.skin = n["skin"].Color();
  if (auto s = n.Optional("stripes")) {
    s->AllowOnly({"count", "width", "color"});
    m.stripes =
        Stripes{(*s)["count"].Int(1, 64), (*s)["width"].Float(0.01f, 0.99f), (*s)["color"].Color()};
  }
  if (auto bands = n.Optional("bands")) {
    // The size is tested before the three items are indexed. A band is checked by itself: its end
    // must lie beyond its start, but overlaps and the order of bands are not looked at.
    for (const Node& b : bands->Items()) {
      const auto items = b.Items();
      if (items.size() != 3) b.Fail("a band is [from, to, colour]");
      Band band{items[0].Float(0, 1), items[1].Float(0, 1), items[2].Color()};
      if (band.to <= band.from) b.Fail("a band must end after it starts");
      m.bands.push_back(band);
    }
  }
  return m;
}

// The type is read first because it decides which other keys are allowed and required. Each case
// has its own AllowOnly list, so a key that belongs to another kind is refused instead of being
// ignored. A new kind needs a name in the table and a case in the switch.
CutDetail ReadCutDetail(const Node& n) {
  CutDetail d;
  d.kind = n["type"].Enum<CutDetailKind>({{"seeds", CutDetailKind::Seeds},
                                          {"holes", CutDetailKind::Holes},
                                          {"spokes", CutDetailKind::Spokes},
                                          {"speckles", CutDetailKind::Speckles},
                                          {"kernels", CutDetailKind::Kernels},
                                          {"spiral", CutDetailKind::Spiral}});
  d.color = n["color"].Color();
  switch (d.kind) {
    case CutDetailKind::Seeds:
      n.AllowOnly({"type", "count", "ring", "size", "color", "shape"});
      d.count = n["count"].Int(1, 400);
      d.ring = n["ring"].Float(0, 1);
      d.size = n["size"].Float(0.001f, 0.5f);
      d.drop = n["shape"].Enum<bool>({{"drop", true}, {"round", false}});
      break;
    case CutDetailKind::Holes:
      n.AllowOnly({"type", "count", "ring", "spread", "size", "color"});
      d.count = n["count"].Int(1, 400);
      d.ring = n["ring"].Float(0, 1);
      d.spread = n["spread"].Float(0, 1);
      d.size = n["size"].Float(0.001f, 0.5f);
      break;
    case CutDetailKind::Spokes:
      n.AllowOnly({"type", "count", "inner", "outer", "width", "color"});
      d.count = n["count"].Int(1, 400);
      d.inner = n["inner"].Float(0, 1);
      d.outer = n["outer"].Float(0, 1);
      d.width = n["width"].Float(0.001f, 0.5f);
      break;
    case CutDetailKind::Speckles:
      n.AllowOnly({"type", "count", "inner", "outer", "size", "color"});
      d.count = n["count"].Int(1, 1000);
      d.inner = n["inner"].Float(0, 1);
      d.outer = n["outer"].Float(0, 1);
      d.size = n["size"].Float(0.001f, 0.5f);
      break;
    case CutDetailKind::Kernels:
      n.AllowOnly({"type", "count", "inner", "outer", "color", "edge"});
      d.count = n["count"].Int(3, 200);
      d.inner = n["inner"].Float(0, 1);
      d.outer = n["outer"].Float(0, 1);
      d.edge = n["edge"].Color();
      break;
    case CutDetailKind::Spiral:
      n.AllowOnly({"type", "turns", "width", "color"});
      d.turns = n["turns"].Float(0.25f, 20);
      d.width = n["width"].Float(0.001f, 0.5f);
      break;
  }
  // Runs for all kinds, also those that read neither value, so the defaults in CutDetail must keep
  // outer at or above inner. Equal values pass.
  if (d.outer < d.inner) n["outer"].Fail("outer must not be less than inner");
  return d;
}

CutFace ReadCutFace(const Node& n) {
  n.AllowOnly({"layers", "details", "hVector", "vVector", "size"});
  CutFace c;
  const Node layers = n["layers"];
  // Starts above the largest allowed fraction of 1, so the first layer may be 1 itself. After that
  // 1, 0.8, 0.5 passes, while 1, 0.8, 0.8 fails at the third layer.
  float previous = 2;
  for (const Node& l : layers.Items(1)) {
    const auto items = l.Items();
    if (items.size() != 2) l.Fail("a layer is [radius fraction, colour]");
    const float r = items[0].Float(0.001f, 1);
    if (r >= previous) l.Fail("layers go from the outside in: radius fractions must decrease");
    previous = r;
    c.layers.emplace_back(r, items[1].Color());
  }
  for (const Node& d : n["details"].Items()) c.details.push_back(ReadCutDetail(d));
  c.hVector = n["hVector"].Vec2();
  c.vVector = n["vVector"].Vec2();
  // The size has to be read and checked before the margins are compared with it: the two parts of
  // hVector share the width and those of vVector the height.
  c.size = n["size"].Vec2();
  if (c.size.x < 16 || c.size.y < 16 || c.size.x > 4096 || c.size.y > 4096)
    n["size"].Fail("a texture size must lie in [16, 4096]");
  if (c.hVector.x < 0 || c.hVector.y < 0 || c.hVector.x + c.hVector.y >= c.size.x - 8)
    n["hVector"].Fail("margins must be ≥ 0 and leave at least 8 pixels of picture");
  if (c.vVector.x < 0 || c.vVector.y < 0 || c.vVector.x + c.vVector.y >= c.size.y - 8)
    n["vVector"].Fail("margins must be ≥ 0 and leave at least 8 pixels of picture");
  return c;
}

// The key list has to include the fields that ReadStore reads, as it does not check the entry's
// keys itself. Entry 0, the random choice, goes through the same readers and so needs a model and
// a cut too.
FruitRecipe ReadFruit(const Node& n, int position) {
  n.AllowOnly({"id", "name", "priceType", "price", "model", "cut", "icon"});
  FruitRecipe f;
  f.store = ReadStore(n, position);
  CheckRandomEntry(n, f.store, true);
  f.model = ReadFruitModel(n["model"]);
  f.cut = ReadCutFace(n["cut"]);
  return f;
}

// The order of the checks matters. The outline's range, direction and shape are settled first,
// because BladeShape, which the hole test relies on, assumes a valid outline.
KnifeRecipe ReadKnife(const Node& n, int position) {
  n.AllowOnly({"id", "name", "priceType", "price", "blade", "handle", "icon"});
  KnifeRecipe k;
  k.store = ReadStore(n, position);
  CheckRandomEntry(n, k.store, true);
  const Node blade = n["blade"];
  blade.AllowOnly({"outline", "thickness", "color", "edge", "pattern", "hole"});
  k.outline = ReadPoints(blade["outline"], 3);
  for (std::size_t i = 0; i < k.outline.size(); ++i)
    if (k.outline[i].y < 0 || std::abs(k.outline[i].x) > 1 || k.outline[i].y > 1)
      blade["outline"].Items()[i].Fail("outline points lie in x ∈ [−1, 1], y ∈ [0, 1]");
  float area = 0;  // shoelace; the builders take the outline counter-clockwise
  // The sum is twice the signed area, as it is not halved. The triangle (-1, 0), (1, 0), (1, 1)
  // gives 0 + 1 + 1 = 2; listed the other way round it gives -2 and is refused, as are points on
  // one line.
  for (std::size_t i = 0; i < k.outline.size(); ++i) {
    const vec2 a = k.outline[i], b = k.outline[(i + 1) % k.outline.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area <= 1e-6f) blade["outline"].Fail("the outline must be counter-clockwise with an area");
  // The blade is modelled column by column: from the tip (the first point, leftmost) x rises
  // along the edge to the heel and falls back along the spine.
  std::size_t heel = 0;
  // The strict comparison makes the first of several rightmost points the heel, so a vertical back
  // end belongs to the spine's side. BladeShape picks its heel by the same rule and the two must
  // stay alike.
  for (std::size_t i = 1; i < k.outline.size(); ++i)
    if (k.outline[i].x > k.outline[heel].x) heel = i;
  // Before the heel x may not fall, and from the heel on it may not rise. Vertical steps pass. The
  // modulo includes the closing step from the last point to the first, and together these make the
  // first point the leftmost.
  for (std::size_t i = 0; i < k.outline.size(); ++i) {
    const vec2 a = k.outline[i], b = k.outline[(i + 1) % k.outline.size()];
    if (i < heel ? b.x < a.x : b.x > a.x)
      blade["outline"].Fail(
          "the outline runs from the tip (its leftmost point first) along the edge to the heel "
          "and back along the spine, x rising and then falling");
  }
  if (auto h = blade.Optional("hole")) {
    h->AllowOnly({"center", "radius"});
    BladeHole hole{(*h)["center"].Vec2(), (*h)["radius"].Float(0.002f, 0.1f)};
    const float s = hole.radius * kHoleCell, x = hole.center.x, y = hole.center.y;
    // The recipe is only partly filled at this point, which is enough, since the constructor reads
    // nothing but the outline.
    const BladeShape shape(k);
    // Treats the hole as a square cell reaching `s` from the centre. At its left side, middle and
    // right side the bottom must clear the edge plus the bevel, and the top must stay below the
    // spine.
    bool fits = x - s > shape.tip && x + s < shape.heel && y - s > shape.Edge(x) + shape.bevel &&
                y + s < shape.Spine(x) && y - s > shape.Edge(x - s) + shape.bevel &&
                y + s < shape.Spine(x - s) && y - s > shape.Edge(x + s) + shape.bevel &&
                y + s < shape.Spine(x + s);
    // Without an outline point strictly inside the cell's columns, edge and spine are straight
    // across it. The tests at its sides above therefore hold for the whole width.
    for (const vec2 p : k.outline)
      if (p.x > x - s && p.x < x + s) fits = false;  // the hole's cell is one column wide
    if (!fits)
      h->Fail("the hole (with a margin of half its radius) lies between the bevel and the spine");
    k.hole = hole;
  }
  k.thickness = blade["thickness"].Float(0.001f, 0.2f);
  k.bladeColor = blade["color"].Color();
  k.edgeColor = blade["edge"].Color();
  if (auto p = blade.Optional("pattern")) k.pattern = p->Color();
  const Node handle = n["handle"];
  handle.AllowOnly({"length", "radius", "color", "band"});
  k.handleLength = handle["length"].Float(0.01f, 2);
  k.handleRadius = handle["radius"].Float(0.002f, 0.5f);
  k.handleColor = handle["color"].Color();
  k.bandColor = handle["band"].Color();
  return k;
}

// Passes false to CheckRandomEntry, so no board may be Random, not even entry 0.
BoardRecipe ReadBoard(const Node& n, int position) {
  n.AllowOnly({"id", "name", "priceType", "price", "look", "icon"});
  BoardRecipe b;
  b.store = ReadStore(n, position);
  CheckRandomEntry(n, b.store, false);
  const Node look = n["look"];
  look.AllowOnly({"pattern", "color", "accent", "lines", "corner", "wood"});
  b.pattern = look["pattern"].Enum<BoardPattern>({{"grain", BoardPattern::Grain},
                                                  {"strips", BoardPattern::Strips},
                                                  {"rings", BoardPattern::Rings},
                                                  {"plain", BoardPattern::Plain},
                                                  {"marble", BoardPattern::Marble},
                                                  {"checker", BoardPattern::Checker},
                                                  {"border", BoardPattern::Border},
                                                  {"rainbow", BoardPattern::Rainbow},
                                                  {"stars", BoardPattern::Stars}});
  b.color = look["color"].Color();
  b.accent = look["accent"].Color();
  b.lines = look["lines"].Int(0, 200);
  b.corner = look["corner"].Float(0, 0.2f);
  if (auto w = look.Optional("wood")) b.wood = w->Bool();
  return b;
}

// Reads the entries in file order and numbers them from 0; that number is what ReadStore compares
// with the id. `read` takes the node and the position.
template <class R, class F>
std::vector<R> ReadList(const Node& list, std::size_t minCount, F read) {
  std::vector<R> out;
  int position = 0;
  for (const Node& entry : list.Items(minCount)) out.push_back(read(entry, position++));
  return out;
}

}  // namespace

namespace {

// Each list has its own minimum length, and a top-level key besides these three is refused.
CatalogueData ReadCatalogue(const DataFile& file) {
  const Node root = file.Root();
  root.AllowOnly({"fruits", "knives", "boards"});
  CatalogueData data;
  data.fruits = ReadList<FruitRecipe>(root["fruits"], kMinFruits, ReadFruit);
  data.knives = ReadList<KnifeRecipe>(root["knives"], kMinKnives, ReadKnife);
  data.boards = ReadList<BoardRecipe>(root["boards"], kMinBoards, ReadBoard);
  return data;
}

}  // namespace

// Splits the outline at the heel into two chains that both run from left to right and share the
// tip and the heel. For (-1, 0), (1, 0), (1, 1) the heel is point 1, the edge is points 0, 1 and
// the spine is points 0, 2, 1. The outline must not be empty and should have passed the checks in
// ReadKnife.
BladeShape::BladeShape(const KnifeRecipe& k) {
  const std::vector<vec2>& o = k.outline;
  std::size_t h = 0;
  for (std::size_t i = 1; i < o.size(); ++i)
    if (o[i].x > o[h].x) h = i;
  edge.assign(o.begin(), o.begin() + static_cast<std::ptrdiff_t>(h) + 1);
  spine.push_back(o[0]);
  // Walks back from the last point to the heel, including it. The test compares before it
  // decrements, so the unsigned index is not used after wrapping.
  for (std::size_t i = o.size(); i-- > h;) spine.push_back(o[i]);
  tip = o[0].x;
  heel = o[h].x;
  float tall = 0;
  for (const vec2 p : o) tall = std::max(tall, p.y);
  // 22 % of the highest y, kept within limits: 0.1 gives 0.022, while 0.3 would give 0.066 and is
  // held at 0.045.
  bevel = std::clamp(tall * 0.22f, 0.018f, 0.045f);
}

namespace {

/// The chain's y at x: the lowest (`low`) or highest of the segments over x.
float ChainAt(const std::vector<vec2>& chain, float x, bool low) {
  // Outside the chain the value at its nearer end is returned. This relies on the chain running
  // from left to right with at least two points.
  x = std::clamp(x, chain.front().x, chain.back().x);
  float best = low ? 1e9f : -1e9f;
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    const vec2 a = chain[i], b = chain[i + 1];
    // Both ends of a segment count, so at a shared point both neighbours are considered and `low`
    // decides between them.
    if (x < a.x || x > b.x) continue;
    // A vertical segment has no single y and would divide by zero, so its lower or higher end is
    // taken.
    const float y = b.x - a.x > 1e-7f ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)
                                      : (low ? std::min(a.y, b.y) : std::max(a.y, b.y));
    best = low ? std::min(best, y) : std::max(best, y);
  }
  return best;
}

}  // namespace

// The edge takes the lowest y and the spine the highest, so at a vertical step the blade counts
// with its full height. In the triangle above, Edge(1) is 0 and Spine(1) is 1.
float BladeShape::Edge(float x) const { return ChainAt(edge, x, true); }
float BladeShape::Spine(float x) const { return ChainAt(spine, x, false); }

// The temporary DataFile lives until ReadCatalogue returns, so nodes may refer to it while
// reading, but the recipes must not keep any.
CatalogueData ParseCatalogue(std::string_view text, const std::string& fileName) {
  return ReadCatalogue(DataFile(text, fileName));
}

// Goes through the same ReadCatalogue as ParseCatalogue, so a file on disk and a text in memory
// meet the same checks.
CatalogueData LoadCatalogue(const std::filesystem::path& path) {
  return ReadCatalogue(DataFile::Load(path));
}

}  // namespace content
