/*
 * Turns a station file into a StationData, checking keys, ranges and the relations between values
 * while reading. ReadStation hands each section of the root to its own reader and then makes the
 * one check that spans two sections. Faults are reported through Fail on the node concerned, and
 * the code after a check relies on Fail not returning. Text and file input differ only in how the
 * DataFile is made.
 */
#include "content/station_data.h"

#include "content/data_reader.h"
#include "engine/scene/layers.h"
#include "game/play/fruit.h"

namespace content {

namespace {

/// The layers of the scene: the engine's own and those content defines.
engine::Layers SceneLayers() {
  engine::Layers layers;
  // ReadKnife looks mask names up in this set, so a further layer has to be defined here before a
  // mask may name it.
  layers.Define(game::Fruit::kLayer);
  return layers;
}

// Fills the layout fields of `s` in place. A new key has to be added to the AllowOnly list as well
// as read below.
void ReadPlaces(const Node& n, StationData& s) {
  n.AllowOnly({"knifePoint", "boardPoint", "fruitPoint", "preFruitPoint", "afterFruitPoint",
               "board", "belt", "counter"});
  s.knifePoint = n["knifePoint"].Vec3();
  s.boardPoint = n["boardPoint"].Vec3();
  s.fruitPoint = n["fruitPoint"].Vec3();
  s.preFruitPoint = n["preFruitPoint"].Vec3();
  s.afterFruitPoint = n["afterFruitPoint"].Vec3();
  const Node board = n["board"];
  board.AllowOnly({"size"});
  s.boardSize = board["size"].Vec3();
  // Zero is refused along with negative sizes, on each axis separately.
  if (s.boardSize.x <= 0 || s.boardSize.y <= 0 || s.boardSize.z <= 0)
    board["size"].Fail("a size must be positive");
  const Node belt = n["belt"];
  belt.AllowOnly({"width", "length", "center", "color", "rail"});
  s.beltWidth = belt["width"].Float(0.01f, 100);
  s.beltLength = belt["length"].Float(0.01f, 100);
  s.beltCenter = belt["center"].Vec3();
  s.beltColor = belt["color"].Color();
  s.railColor = belt["rail"].Color();
  const Node counter = n["counter"];
  counter.AllowOnly({"size", "top", "color"});
  s.counterSize = counter["size"].Vec3();
  if (s.counterSize.x <= 0 || s.counterSize.y <= 0 || s.counterSize.z <= 0)
    counter["size"].Fail("a size must be positive");
  // Read without a range, as the top may lie below zero; the default is -0.03.
  s.counterTop = counter["top"].Float();
  s.counterColor = counter["color"].Color();
}

KnifeValues ReadKnife(const Node& n) {
  n.AllowOnly({"upPoint", "downPoint", "endPoint", "checkBounds", "LayerMask", "maxStep",
               "moveSpeed", "sliceSpeed", "quickSliceSpeed", "sliceCurve", "sliceClip"});
  KnifeValues k;
  k.upPoint = n["upPoint"].Vec3();
  k.downPoint = n["downPoint"].Vec3();
  // Equal heights pass; only a downPoint higher than upPoint is refused.
  if (k.downPoint.y > k.upPoint.y) n["downPoint"].Fail("downPoint must not lie above upPoint");
  k.endPoint = n["endPoint"].Vec3();
  k.checkBounds = n["checkBounds"].Vec3();
  if (k.checkBounds.x <= 0 || k.checkBounds.y <= 0 || k.checkBounds.z <= 0)
    n["checkBounds"].Fail("half sizes must be positive");
  // A mask naming a layer that nothing is on would find nothing under the blade, ever.
  const engine::Layers known = SceneLayers();
  for (const Node& layer : n["LayerMask"].Items(1)) {
    k.layerMask.push_back(layer.String());
    // NameToLayer gives a negative number for an unknown name, so a misspelt layer fails here, at
    // its own entry in the list.
    if (known.NameToLayer(k.layerMask.back()) < 0)
      layer.Fail("no layer is named \"" + k.layerMask.back() + "\"");
  }
  k.maxStep = n["maxStep"].Float(1e-4f, 10);
  k.moveSpeed = n["moveSpeed"].Float(1e-4f, 100);
  k.sliceSpeed = n["sliceSpeed"].Float(1e-4f, 100);
  k.quickSliceSpeed = n["quickSliceSpeed"].Float(1e-4f, 1000);
  const Node curve = n["sliceCurve"];
  // Asking for at least two keys is what makes front() and back() valid after the loop.
  for (const Node& key : curve.Items(2)) {
    const auto items = key.Items();
    // Must come before the key is built, which indexes all four items.
    if (items.size() != 4) key.Fail("a key is [time, value, in tangent, out tangent]");
    CurveKey c{items[0].Float(), items[1].Float(), items[2].Float(), items[3].Float()};
    // Times must rise strictly: 0, 0.5, 0.5 fails at the third key. The first key has nothing to
    // be compared with.
    if (!k.sliceCurve.empty() && c.time <= k.sliceCurve.back().time)
      key.Fail("key times must increase");
    k.sliceCurve.push_back(c);
  }
  // The comparison is exact, so a last time of 0.999 fails. Together with the rising times it
  // keeps every key between 0 and 1.
  if (k.sliceCurve.front().time != 0 || k.sliceCurve.back().time != 1)
    curve.Fail("an easing curve runs from time 0 to time 1");
  // Eased progress that ends short of 1 would leave every stroke above the board.
  if (k.sliceCurve.back().value != 1)
    curve.Items().back().Fail("an easing curve ends at value 1 (the end of the move)");
  k.sliceClip = n["sliceClip"].String();
  return k;
}

JuiceRecipe ReadJuice(const Node& n) {
  n.AllowOnly({"name", "count", "speed", "spread", "size", "lifetime", "gravity"});
  JuiceRecipe j;
  j.name = n["name"].String();
  if (j.name.empty()) n["name"].Fail("a name must not be empty");
  j.count = n["count"].Int(1, 2000);
  j.speed = n["speed"].Float(0, 100);
  j.spread = n["spread"].Float(0, 180);
  j.size = n["size"].Float(1e-4f, 1);
  j.lifetime = n["lifetime"].Float(0.01f, 30);
  j.gravity = n["gravity"].Float(-100, 100);
  return j;
}

BoxLook ReadBox(const Node& n) {
  n.AllowOnly(
      {"size", "lidHeight", "color", "trim", "lock", "openAngle", "clipLength", "openSound"});
  BoxLook b;
  b.size = n["size"].Vec3();
  if (b.size.x <= 0 || b.size.y <= 0 || b.size.z <= 0) n["size"].Fail("a size must be positive");
  // The limit depends on the size read above: a box 0.3 high takes a lid of up to 0.27, which
  // leaves at least a tenth of the height for the body.
  b.lidHeight = n["lidHeight"].Float(0.001f, b.size.y * 0.9f);
  b.color = n["color"].Color();
  b.trim = n["trim"].Color();
  b.lock = n["lock"].Color();
  b.openAngle = n["openAngle"].Float(0, 180);
  b.clipLength = n["clipLength"].Float(0.01f, 30);
  b.openSound = n["openSound"].String();
  return b;
}

CameraPlacement ReadCamera(const Node& n) {
  n.AllowOnly({"position", "lookAt", "fieldOfView", "clearColor"});
  CameraPlacement c;
  c.position = n["position"].Vec3();
  c.lookAt = n["lookAt"].Vec3();
  // Two points closer than 0.001 give no usable viewing direction.
  if (glm::length(c.lookAt - c.position) < 1e-3f) n["lookAt"].Fail("must differ from position");
  c.fieldOfView = n["fieldOfView"].Float(5, 150);
  c.clearColor = n["clearColor"].Color();
  return c;
}

StationData ReadStation(const DataFile& file) {
  const Node root = file.Root();
  root.AllowOnly({"station", "knife", "juice", "box", "camera"});
  StationData s;
  // Goes first because the endPoint check below compares against s.knifePoint, which this call
  // fills in.
  ReadPlaces(root["station"], s);
  s.knife = ReadKnife(root["knife"]);
  // The knife walks from its rest point along +z until endPoint.z: an end behind the start
  // would ask for the next fruit before the first stroke, every time.
  if (s.knife.endPoint.z <= s.knifePoint.z)
    root["knife"]["endPoint"].Fail(
        "endPoint must lie ahead of the knife (its z greater than station.knifePoint's)");
  // At least one recipe is required, and the recipes keep the file's order.
  for (const Node& j : root["juice"].Items(1)) s.juice.push_back(ReadJuice(j));
  s.box = ReadBox(root["box"]);
  s.camera = ReadCamera(root["camera"]);
  return s;
}

}  // namespace

StationData ParseStation(std::string_view text, const std::string& fileName) {
  return ReadStation(DataFile(text, fileName));
}

StationData LoadStation(const std::filesystem::path& path) {
  return ReadStation(DataFile::Load(path));
}

}  // namespace content
