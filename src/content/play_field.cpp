/*
 * Builds the whole play field in one pass: both data files are read first, then the catalogue is
 * made and registered with the world, then the station with its counter, belt and knife holder,
 * and last the camera and light. The helpers above the entry point each turn one part of the
 * station data into scene objects. The fruits, knives, boards and box are not placed here; the
 * catalogue and the station hold templates for them. The global GameScene is pointed at the
 * station as the final step, when the station has its points, box template and knife.
 */
#include "content/play_field.h"

#include "content/catalogue_data.h"
#include "content/data_reader.h"
#include "content/play_templates.h"
#include "content/station_data.h"
#include "engine/mesh/builders.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/paint_ahead.h"
#include "game/play/game_scene.h"
#include "game/play/knife_ctrl.h"
#include "game/play/player_scene.h"
#include "game/play/scene_helper.h"

namespace content {

namespace {

using engine::SceneObject;

// An unknown name costs only the sound: it is logged and the null clip is stored. The music has no
// name here, so an action cannot ask for it.
engine::AudioClipPtr ClipByName(const Sounds& sounds, const std::string& name) {
  if (name == "chop") return sounds.chop;
  if (name == "coin") return sounds.coin;
  if (name == "panel_open") return sounds.panelOpen;
  if (name == "panel_close") return sounds.panelClose;
  if (name == "wheel_tick") return sounds.wheelTick;
  if (name == "card_flip") return sounds.cardFlip;
  engine::log::Error("station.json: unknown sound \"{}\"; the action stays silent", name);
  return nullptr;
}

// Each call makes its own material, so changing one slab's colour later leaves the others alone.
engine::MaterialPtr Flat(vec4 color) {
  auto m = std::make_shared<engine::Material>();
  m->color = color;
  return m;
}

// The collider, when asked for, gets the same size as the drawn box, so pieces rest where the
// surface is seen.
SceneObject& Slab(engine::World& world, SceneObject& parent, const char* name, vec3 size,
                  vec3 center, vec4 color, bool collide) {
  SceneObject& obj = world.CreateObject(name, &parent.GetTransform());
  obj.GetTransform().SetPosition(center);
  obj.AddComponent<engine::MeshRenderer>().mesh =
      std::make_shared<const engine::Mesh>(engine::BuildBox(size, Flat(color)));
  if (collide) obj.AddComponent<engine::BoxCollider>().SetSize(size);
  return obj;
}

/// The counter the station stands on and the conveyor belt running along z under the board. A
/// slice that falls off the board lands on the belt, between its rails, and rides away with its
/// fruit.
void AddDecor(engine::World& world, SceneObject& station, const StationData& s) {
  const vec3 c = s.counterSize;
  // counterTop is the height of the upper face, so the box centre sits half a height lower: with
  // the defaults, -0.03 - 0.3 = -0.33.
  Slab(world, station, "Counter", c, {0.0f, s.counterTop - c.y / 2, 0.0f}, s.counterColor, true);
  const float beltH = 0.02f;
  // beltCenter lies on the belt's upper surface, hence the shift down by half the thickness.
  Slab(world, station, "Belt", {s.beltWidth, beltH, s.beltLength},
       s.beltCenter - vec3(0.0f, beltH / 2, 0.0f), s.beltColor, true);
  // Each rail is 0.03 wide and its centre is 0.015 outside the belt, so its inner face meets the
  // belt's edge: a belt 0.5 wide has rails centred at x = ±0.265 from its middle. Half of the 0.04
  // height stands above the belt.
  for (float side : {-1.0f, 1.0f})
    Slab(world, station, side < 0 ? "RailLeft" : "RailRight", {0.03f, 0.04f, s.beltLength},
         s.beltCenter + vec3(side * (s.beltWidth / 2 + 0.015f), 0.0f, 0.0f), s.railColor, true);
}

void SetUpKnife(engine::World& world, game::KnifeCtrl& knife, const KnifeValues& v,
                const Sounds& sounds, std::vector<engine::TemplatePtr> juice) {
  engine::Layers& layers = world.GetLayers();
  // Bits are added to the mask the component already has; an empty list leaves it as it was.
  for (const std::string& name : v.layerMask)
    knife.LayerMask |= engine::Layers::Bit(layers.Define(name));
  knife.maxStep = v.maxStep;
  knife.moveSpeed = v.moveSpeed;
  knife.sliceSpeed = v.sliceSpeed;
  knife.quickSliceSpeed = v.quickSliceSpeed;
  knife.upPoint = v.upPoint;
  knife.downPoint = v.downPoint;
  knife.endPoint = v.endPoint;
  knife.checkBounds.extents = v.checkBounds;
  std::vector<engine::CurveKey> keys;
  for (const CurveKey& k : v.sliceCurve)
    keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
  knife.sliceCurve = std::make_shared<const engine::Curve>(std::move(keys));
  knife.sliceClip = ClipByName(sounds, v.sliceClip);
  knife.sliceFrags = std::move(juice);
}

void AddCamera(engine::World& world, const CameraPlacement& c) {
  SceneObject& obj = world.CreateObject("Main Camera");
  obj.SetTag(engine::Camera::kMainTag);
  obj.GetTransform().SetPosition(c.position);
  // The position and lookAt must differ, and the line between them must not be vertical, or the
  // rotation is undefined.
  obj.GetTransform().SetRotation(
      glm::quatLookAtLH(glm::normalize(c.lookAt - c.position), vec3(0.0f, 1.0f, 0.0f)));
  auto& cam = obj.AddComponent<engine::Camera>();
  cam.fieldOfView = c.fieldOfView;
  cam.clearColor = c.clearColor;
  cam.nearClip = 0.05f;
  cam.farClip = 50.0f;
}

void AddLight(engine::World& world) {
  SceneObject& obj = world.CreateObject("Light");
  // The shadows of the pieces use the same constant, so shading and shadows agree. It is not of
  // unit length (about 1.02), hence the normalize.
  obj.GetTransform().SetRotation(
      glm::quatLookAtLH(glm::normalize(kLightDirection), vec3(0.0f, 1.0f, 0.0f)));
  obj.AddComponent<engine::Light>().intensity = 0.9f;
}

}  // namespace

void BuildPlayField(engine::World& world, SceneObject& global, const Sounds& sounds) {
  // Both structures end with this function. The templates run later and therefore keep their own
  // copies of the recipes.
  const CatalogueData catalogue = LoadCatalogue(DataDir() / "catalogue.json");
  const StationData s = LoadStation(DataDir() / "station.json");
  world.GetLayers().Define(kFruitLayer);
  // The board model has its top face on y = 0, so the height of boardPoint is also the height the
  // shadows fall on.
  const std::shared_ptr<game::Catalogue> items =
      MakeCatalogue(catalogue, s.boardSize, {s.boardPoint.y});
  // The icons are drawn when first shown; the store and the cards show them soon after the
  // first frame, so they are painted ahead, off the frame.
  for (const game::ShopType kind :
       {game::ShopType::Fruit, game::ShopType::Knife, game::ShopType::Board})
    for (const game::CatalogueItem& item : items->List(kind))
      world.System<engine::PaintAhead>().Add(item.Icon());
  game::SceneHelper::SetCatalogue(world, items);

  SceneObject& stationObj = world.CreateObject("Station");
  auto& station = stationObj.AddComponent<game::PlayerScene>();
  station.knifePoint = s.knifePoint;
  station.boardPoint = s.boardPoint;
  station.fruitPoint = s.fruitPoint;
  station.preFruitPoint = s.preFruitPoint;
  station.afterFruitPoint = s.afterFruitPoint;
  station.boxTemplate = MakeBoxTemplate(s.box, ClipByName(sounds, s.box.openSound));
  AddDecor(world, stationObj, s);

  SceneObject& holder = world.CreateObject("KnifeHolder", &stationObj.GetTransform());
  holder.GetTransform().SetPosition(s.knifePoint);
  SetUpKnife(world, holder.AddComponent<game::KnifeCtrl>(), s.knife, sounds,
             MakeJuiceTemplates(s.juice));
  // The catalogue's knife templates add only looks, no KnifeCtrl, so the control stays on this
  // holder whichever knife is shown.
  station.curKnife = holder;

  AddCamera(world, s.camera);
  AddLight(world);
  // Without a GameScene on the global object the field is still built, but nothing is pointed at
  // it.
  if (auto* scene = global.GetComponent<game::GameScene>()) scene->CurrentScene = station;
}

}  // namespace content
