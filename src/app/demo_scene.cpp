/*
 * Generates two kinds of mesh from formulas, sets them before a camera and a light, lays a canvas
 * of widgets over them and adds sound. A driver component on the UI root ties the parts together:
 * each frame it turns the fruit, sets the bar from the world's time and writes the gold amount.
 * The button's listener changes only that amount and plays a sound, so the label follows at the
 * driver's next update. Driver and listener reach other objects through Ref handles, tested before
 * use.
 */
#include "app/demo_scene.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/sounds.h"
#include "engine/audio/audio.h"
#include "engine/mesh/mesh.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"

namespace app {
namespace {

using namespace engine;

MaterialPtr Colored(vec4 color) {
  auto m = std::make_shared<Material>();
  m->color = color;
  return m;
}

// Appends a triangle wound so that it faces away from `inside`.
void Outward(std::vector<std::uint32_t>& idx, const std::vector<vec3>& p, vec3 inside,
             std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // The cross product is the normal given by the order a, b, c; when it points towards `inside`,
  // swapping two corners turns it round. This works for convex shapes with `inside` in their
  // interior.
  const vec3 n = glm::cross(p[b] - p[a], p[c] - p[a]);
  if (glm::dot(n, p[a] - inside) < 0) std::swap(b, c);
  idx.insert(idx.end(), {a, b, c});
}

std::shared_ptr<Mesh> Box(vec3 half, MaterialPtr material) {
  auto m = std::make_shared<Mesh>();
  SubMesh sm;
  sm.material = std::move(material);
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      // Face centre n and the perpendicular units u and v span a cube of side 2, which `half`
      // scales. For the +x face, n = (1,0,0), u = (0,1,0), v = (0,0,1), so k = (-1,-1) with half
      // (1.6, 0.1, 1.2) gives (1.6, -0.1, -1.2).
      vec3 n(0);
      n[axis] = sign;
      const vec3 u(axis == 1 ? 1 : 0, axis == 1 ? 0 : 1, 0);
      const vec3 v = glm::cross(n, u);
      // Faces share no vertices (24 in all), because a corner needs a different normal on each of
      // its three faces. The base is read before the four corners are added.
      const auto base = static_cast<std::uint32_t>(m->positions.size());
      for (vec2 k : {vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, 1)}) {
        m->positions.push_back((n + u * k.x + v * k.y) * half);
        m->normals.push_back(n);
      }
      Outward(sm.indices, m->positions, vec3(0), base, base + 1, base + 2);
      Outward(sm.indices, m->positions, vec3(0), base, base + 2, base + 3);
    }
  m->subMeshes.push_back(std::move(sm));
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Sphere(float radius, int rings, int segments, MaterialPtr material) {
  auto m = std::make_shared<Mesh>();
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s) {
      // th runs from the top pole to the bottom one, ph once around. The last column repeats the
      // positions of the first, so a row holds segments + 1 vertices and the index a + 1 never has
      // to wrap.
      const float th = kPi * r / rings, ph = 2 * kPi * s / segments;
      const vec3 n(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
      m->positions.push_back(n * radius);
      m->normals.push_back(n);
    }
  SubMesh sm;
  sm.material = std::move(material);
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      const std::uint32_t a = r * row + s, b = a + row;
      // A pole's row is one point repeated. The first ring skips the triangle using a and a + 1,
      // the last ring the one using b and b + 1, since those would have no area.
      if (r > 0) Outward(sm.indices, m->positions, vec3(0), a, b, a + 1);
      if (r + 1 < static_cast<std::uint32_t>(rings))
        Outward(sm.indices, m->positions, vec3(0), a + 1, b, b + 1);
    }
  m->subMeshes.push_back(std::move(sm));
  m->RecalculateBounds();
  return m;
}

SceneObject& Widget(World& w, Transform& parent, const char* name, vec2 anchor, vec2 size,
                    vec2 pos) {
  // One point serves as both anchors and the pivot, so `size` is absolute and `pos` is measured
  // from that point of the parent: anchor (0.5, 1) with y = -40 hangs the top edge 40 units below
  // the parent's.
  SceneObject& o = w.CreateObject(name, &parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.pivot = anchor;
  rt.sizeDelta = size;
  rt.SetAnchoredPosition(pos);
  return o;
}

Text& Label(World& w, Transform& parent, const char* name, std::string s, int size) {
  SceneObject& o = w.CreateObject(name, &parent);
  o.AddComponent<RectTransform>().Stretch();
  auto& t = o.AddComponent<Text>();
  t.SetText(std::move(s));
  t.fontSize = size;
  return t;
}

// Spins the fruit, fills the bar and counts gold, so that a running window shows motion.
class DemoDriver : public Component {
 public:
  // BuildDemoScene fills these after adding the component; an empty handle only skips its own part
  // of Update.
  Ref<SceneObject> fruit;
  Ref<Image> bar;
  Ref<Text> gold;
  double goldAmount = 0;

 protected:
  void Update() override {
    const float t = static_cast<float>(GetWorld().GetTime().time);
    // The angle comes from total time, not from steps added up, so frame rate does not alter the
    // speed: 40 degrees a second, one turn in 9 seconds.
    if (auto* f = fruit.Get()) f->GetTransform().SetLocalEulerAngles({0, t * 40.0f, 0});
    // Refills every 4 seconds: at t = 6, 1.5 modulo 1 gives a half-full bar.
    if (auto* b = bar.Get()) b->SetFillAmount(std::fmod(t / 4.0f, 1.0f));
    if (auto* g = gold.Get())
      g->SetText("金币 " + std::to_string(static_cast<long long>(goldAmount)));
  }
};

}  // namespace

void BuildDemoScene(World& w) {
  SceneObject& camObj = w.CreateObject("Main Camera");
  camObj.SetTag("MainCamera");
  camObj.GetTransform().SetPosition({0, 3.2f, -5.5f});
  camObj.GetTransform().SetEulerAngles({28, 0, 0});
  camObj.AddComponent<Camera>().clearColor = vec4(0.55f, 0.78f, 0.92f, 1);
  SceneObject& light = w.CreateObject("Light");
  light.GetTransform().SetEulerAngles({50, -30, 0});
  light.AddComponent<Light>();

  w.CreateObject("Board").AddComponent<MeshRenderer>().mesh =
      Box({1.6f, 0.1f, 1.2f}, Colored({0.72f, 0.5f, 0.3f, 1}));
  SceneObject& fruit = w.CreateObject("Fruit");
  // Radius 0.45 at height 0.55 puts the fruit's lowest point at 0.1, the top of the board. The
  // knife's lower edge, 1.5 - 0.35 = 1.15, clears the fruit's top at 1.0.
  fruit.GetTransform().SetPosition({0, 0.55f, 0});
  fruit.AddComponent<MeshRenderer>().mesh = Sphere(0.45f, 24, 32, Colored({0.95f, 0.45f, 0.1f, 1}));
  SceneObject& knife = w.CreateObject("Knife");
  knife.GetTransform().SetPosition({0.3f, 1.5f, 0});
  knife.AddComponent<MeshRenderer>().mesh =
      Box({0.02f, 0.35f, 0.6f}, Colored({0.8f, 0.82f, 0.85f, 1}));

  SceneObject& root = w.CreateObject("UIRoot");
  root.AddComponent<RectTransform>();
  root.AddComponent<Canvas>();
  Transform& ui = root.GetTransform();

  SceneObject& top = Widget(w, ui, "GoldPlate", {0.5f, 1}, {420, 90}, {0, -40});
  top.AddComponent<Image>().color = vec4(0, 0, 0, 0.45f);
  Text& gold = Label(w, top.GetTransform(), "GoldText", "金币 0", 48);
  gold.color = vec4(1, 0.86f, 0.3f, 1);

  SceneObject& title = Widget(w, ui, "Title", {0.5f, 1}, {680, 80}, {0, -150});
  Label(w, title.GetTransform(), "Text",
        "点击屏幕切水果\r\n<color=#FFD700>完美切割</color>收益翻倍", 36);

  SceneObject& track = Widget(w, ui, "Progress", {0.5f, 0}, {560, 36}, {0, 300});
  track.AddComponent<Image>().color = vec4(0.15f, 0.15f, 0.2f, 0.8f);
  // 8 units smaller than the track both ways, which leaves a border of 4 all round.
  SceneObject& fill = Widget(w, track.GetTransform(), "Fill", {0.5f, 0.5f}, {552, 28}, {0, 0});
  auto& fillImage = fill.AddComponent<Image>();
  fillImage.color = vec4(0.3f, 0.85f, 0.35f, 1);
  fillImage.type = Image::Type::kFilled;

  SceneObject& buttonObj = Widget(w, ui, "UpgradeButton", {0.5f, 0}, {300, 110}, {0, 120});
  buttonObj.AddComponent<Image>().color = vec4(0.95f, 0.6f, 0.15f, 1);
  Label(w, buttonObj.GetTransform(), "Text", "升级", 52);
  auto& button = buttonObj.AddComponent<Button>();

  auto sounds = std::make_shared<content::Sounds>(content::MakeSounds());
  SceneObject& audio = w.CreateObject("Audio");
  // Separate sources let the coin sound and the looping music each keep their own clip and volume.
  // This one stays silent until the button is clicked.
  auto& effects = audio.AddComponent<AudioSource>();
  effects.clip = sounds->coin;
  auto& music = audio.AddComponent<AudioSource>();
  music.clip = sounds->music;
  music.loop = true;
  music.SetVolume(0.4f);
  music.Play();

  auto& driver = root.AddComponent<DemoDriver>();
  driver.fruit = &fruit;
  driver.bar = &fillImage;
  driver.gold = &gold;
  Ref<DemoDriver> d(&driver);
  Ref<AudioSource> fx(&effects);
  // Captured by value because the locals end with this function; holding `sounds` keeps the set
  // alive as long as the listener.
  button.onClick.AddListener([d, fx, sounds] {
    if (DemoDriver* dd = d.Get()) dd->goldAmount += 1234;
    if (AudioSource* s = fx.Get()) s->Play();
  });
}

}  // namespace app
