// gallery fruits|knives|boards OUT.png [--size WxH] [--chop]: every catalogue piece of one kind
// in a grid, in catalogue order (row by row, from the top left), lit and seen from above at the
// play field's angle, drawn in a hidden window by the game's renderer. --chop draws the pieces
// in the middle of a chop: moving down at 4.8 m/s in the last frame (a knife's smear). --cut
// cuts every fruit across its middle with the game's slicer and moves the near half away, so
// that the far half shows its cut face.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/catalogue_data.h"
#include "content/data_reader.h"
#include "content/play_templates.h"
#include "content/station_data.h"
#include "engine/draw/draw_list.h"
#include "engine/mesh/slicer.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/play/catalogue.h"
#include "game/play/fruit.h"

namespace {

using engine::vec3;

/// Cuts a fruit across its middle as the knife does and moves the near half (−z) away.
void Cut(engine::World& world, engine::SceneObject& fruit) {
  auto* renderer = fruit.GetComponent<engine::MeshRenderer>();
  auto* f = fruit.GetComponent<game::Fruit>();
  if (!renderer || !f) {
    std::fprintf(stderr, "gallery: %s is not a fruit\n", fruit.Name().c_str());
    return;
  }
  const auto uv = f->CalSliceUV();
  auto result = engine::SliceMesh(*renderer->mesh, fruit.GetTransform().LocalToWorld(),
                                  {fruit.GetTransform().Position(), vec3(0.0f, 0.0f, 1.0f)},
                                  {uv[0], uv[1]}, f->cutMaterial);
  if (!result) {
    std::fprintf(stderr, "gallery: %s does not cut\n", fruit.Name().c_str());
    return;
  }
  renderer->mesh = std::make_shared<const engine::Mesh>(std::move(result->upper));
  engine::SceneObject& near = world.CreateObject(fruit.Name() + "_Near");
  near.GetTransform().SetPosition(fruit.GetTransform().Position() - vec3(0.0f, 0.0f, 0.16f));
  near.AddComponent<engine::MeshRenderer>().mesh =
      std::make_shared<const engine::Mesh>(std::move(result->lower));
}

int Run(const std::string& kind, const std::string& out, int width, int height, bool chop,
        bool cut) {
  const content::CatalogueData data = content::LoadCatalogue(content::DataDir() / "catalogue.json");
  const content::StationData station = content::LoadStation(content::DataDir() / "station.json");
  const auto catalogue = content::MakeCatalogue(data, station.boardSize);
  const game::ShopType type = kind == "fruits"   ? game::ShopType::Fruit
                              : kind == "knives" ? game::ShopType::Knife
                                                 : game::ShopType::Board;
  std::string error;
  auto window = engine::Window::Open({.width = width, .height = height, .hidden = true}, &error);
  if (!window) {
    std::fprintf(stderr, "gallery: no window: %s\n", error.c_str());
    return 1;
  }
  auto renderer = engine::CreateGlRenderer(&error);
  if (!renderer) {
    std::fprintf(stderr, "gallery: no renderer: %s\n", error.c_str());
    return 1;
  }
  engine::World world;
  world.SetScreen(window->DrawableSize());
  world.System<engine::RenderSystem>().SetRenderer(renderer.get());
  const auto& items = catalogue->List(type);
  const int n = static_cast<int>(items.size());
  // Fruits lie along z (columns of them side by side), knives and boards get cells of their size.
  const int columns = type == game::ShopType::Fruit ? 10 : type == game::ShopType::Knife ? 3 : 6;
  const float cellX = type == game::ShopType::Fruit   ? 0.3f
                      : type == game::ShopType::Knife ? 0.7f
                                                      : 0.72f;
  const float cellZ = type == game::ShopType::Fruit   ? 1.05f
                      : type == game::ShopType::Knife ? 0.3f
                                                      : 1.6f;
  const int rows = (n + columns - 1) / columns;
  std::vector<engine::SceneObject*> pieces;
  for (int i = 0; i < n; ++i) {
    if (!items[static_cast<std::size_t>(i)].itemTemplate) continue;
    engine::SceneObject& obj = world.Instantiate(*items[static_cast<std::size_t>(i)].itemTemplate);
    const float x = (static_cast<float>(i % columns) - (columns - 1) / 2.0f) * cellX;
    const float z = ((rows - 1) / 2.0f - static_cast<float>(i / columns)) * cellZ;
    obj.GetTransform().SetPosition({x, chop ? 0.2f : 0.0f, z});
    pieces.push_back(&obj);
    if (cut) Cut(world, obj);
  }
  const float span = std::max(columns * cellX, rows * cellZ);
  engine::SceneObject& cam = world.CreateObject("Main Camera");
  cam.SetTag(engine::Camera::kMainTag);
  const vec3 eye(0.0f, span * 1.1f, -span * 0.55f);
  cam.GetTransform().SetPosition(eye);
  cam.GetTransform().SetRotation(
      glm::quatLookAtLH(glm::normalize(vec3(0.0f) - eye), vec3(0.0f, 1.0f, 0.0f)));
  auto& c = cam.AddComponent<engine::Camera>();
  c.fieldOfView = 45;
  c.clearColor = station.camera.clearColor;
  c.nearClip = 0.05f;
  c.farClip = 50.0f;
  engine::SceneObject& light = world.CreateObject("Light");
  light.GetTransform().SetRotation(
      glm::quatLookAtLH(glm::normalize(vec3(-0.35f, -0.85f, 0.45f)), vec3(0.0f, 1.0f, 0.0f)));
  light.AddComponent<engine::Light>().intensity = 0.9f;
  for (int f = 0; f < 3; ++f) {
    if (chop && f == 2)
      for (engine::SceneObject* p : pieces)
        p->GetTransform().SetPosition(p->GetTransform().Position() - vec3(0.0f, 0.08f, 0.0f));
    world.Frame(1.0f / 60);
    renderer->Render(world, engine::UiDrawList{});
  }
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  if (!renderer->ReadPixels(rgba, w, h) || !engine::WritePng(out, rgba, w, h)) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: gallery fruits|knives|boards OUT.png [--size WxH] [--chop] [--cut]\n");
    return 2;
  }
  int width = 1280, height = 1280;
  bool chop = false, cut = false;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--size" && i + 1 < argc)
      std::sscanf(argv[++i], "%dx%d", &width, &height);
    else if (a == "--chop")
      chop = true;
    else if (a == "--cut")
      cut = true;
  }
  return Run(argv[1], argv[2], width, height, chop, cut);
}
