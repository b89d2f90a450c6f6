/*
 * Turns recipes into templates, each a name plus a build function that dresses an empty root
 * object with meshes, colliders and game components. The costly parts of fruits, knives, boards
 * and the box sit in a Lazy that the build function holds, so the first copy makes them and later
 * copies share them. Build functions run long after the recipes' owner is gone, so they capture
 * copies, never references. MakeCatalogue joins these templates with the store fields and the icon
 * makers; the juice templates only set particle values and have nothing to share.
 */
#include "content/play_templates.h"

#include "content/art/art.h"
#include "content/models.h"
#include "engine/fx/animation.h"
#include "engine/fx/particles.h"
#include "engine/physics/physics.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/motion_smear.h"
#include "engine/render/paint_ahead.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/play/box.h"
#include "game/play/fruit.h"

namespace content {

namespace {

using engine::MaterialPtr;
using engine::SceneObject;

MaterialPtr NewMaterial(std::string name, std::shared_ptr<engine::Texture> texture = nullptr,
                        bool vertexColors = false) {
  auto m = std::make_shared<engine::Material>();
  m->name = std::move(name);
  m->texture = std::move(texture);
  m->vertexColors = vertexColors;
  return m;
}

// The mesh becomes const here because many copies point at the same one, and a change through one
// would show in all.
std::shared_ptr<const engine::Mesh> Share(engine::Mesh mesh) {
  return std::make_shared<const engine::Mesh>(std::move(mesh));
}

SceneObject& AddMesh(SceneObject& obj, std::shared_ptr<const engine::Mesh> mesh) {
  obj.AddComponent<engine::MeshRenderer>().mesh = std::move(mesh);
  return obj;
}

/// Art drawn when first shown, but likely shown soon (the piece is in the scene): painted
/// ahead, off the frame.
void PaintAhead(engine::World& world, const engine::Material* material) {
  // A material without a texture is skipped, such as the skin of a fruit without relief, which is
  // coloured by its vertices alone.
  if (material && material->texture) world.System<engine::PaintAhead>().Add(material->texture);
}

/// Builds `T` once, on first use, and shares it afterwards.
template <class T, class F>
class Lazy {
 public:
  // Only the maker is stored; nothing is built until the first Get.
  explicit Lazy(F make) : make_(std::move(make)) {}
  const T& Get() {
    // If the maker throws, the value stays empty and the next Get tries again. There is no lock,
    // so calls must not overlap between threads. The returned reference lives as long as this
    // object.
    if (!value_) value_ = std::make_unique<T>(make_());
    return *value_;
  }

 private:
  F make_;
  std::unique_ptr<T> value_;
};
// A Lazy cannot be copied because of its unique_ptr. Behind a shared pointer, the build function
// that captures it can be copied, and all copies still reach the one value. T is named by the
// caller and F is deduced.
template <class T, class F>
std::shared_ptr<Lazy<T, F>> MakeLazy(F make) {
  return std::make_shared<Lazy<T, F>>(std::move(make));
}

// The ground is a fixed world height, not looked up under the piece, so the shadow stays at board
// level wherever the object moves.
void AddShadow(SceneObject& obj, PieceShadows shadows, float strength, float spread) {
  auto& shadow = obj.AddComponent<engine::BlobShadow>();
  shadow.ground = shadows.boardTop;
  shadow.light = glm::normalize(kLightDirection);
  shadow.strength = strength;
  shadow.spread = spread;
}

// --- Fruits ---------------------------------------------------------------------------------

struct FruitAssets {
  std::shared_ptr<const engine::Mesh> mesh;
  MaterialPtr cut;
};

/// The colour of the flesh: the cut face's second ring from the outside (the first is the skin),
/// or its only one.
vec4 JuiceColor(const CutFace& cut) {
  // A cut face without rings gives white, which also keeps the index below from reading an empty
  // list.
  if (cut.layers.empty()) return vec4(1.0f);
  // With three rings this picks index 1, with a single ring index 0.
  return cut.layers[cut.layers.size() > 1 ? 1 : 0].second;
}

engine::TemplatePtr FruitTemplate(const FruitRecipe& recipe, PieceShadows shadows) {
  // One shared copy of the recipe serves both the asset maker and the build function.
  auto r = std::make_shared<const FruitRecipe>(recipe);
  auto assets = MakeLazy<FruitAssets>([r] {
    FruitAssets a;
    MaterialPtr skin = NewMaterial("Skin_" + r->store.name,
                                   r->model.relief ? art::SkinTextureWhenDrawn(*r) : nullptr, true);
    // The relief texture is darker than white by its base level; a texel of kSkinBase times 1 /
    // kSkinBase gives 1, so the vertex colours keep their brightness.
    if (r->model.relief) skin->color = vec4(vec3(1.0f / art::kSkinBase), 1.0f);
    skin->specular = 0.12f;  // a skin's soft sheen
    skin->shininess = 18.0f;
    // The skin material is handed over to the mesh, so later code reaches it through the sub-mesh.
    a.mesh = Share(BuildFruitMesh(r->model, std::move(skin)));
    a.cut = NewMaterial("Cut_" + r->store.name, art::CutFaceWhenDrawn(*r));
    return a;
  });
  auto t = std::make_shared<engine::Template>();
  t->name = "Fruit_" + std::to_string(recipe.store.id);
  t->build = [r, assets, shadows](SceneObject& root) {
    // The reference points into the Lazy, which the captured pointer keeps alive. The first fruit
    // of this kind pays for the mesh here.
    const FruitAssets& a = assets->Get();
    root.SetTag("Fruit");
    AddShadow(root, shadows, 0.55f, 1.5f);
    // The layer is looked up in the root's own world, so the template itself is not tied to a
    // world.
    root.SetLayer(root.GetWorld().GetLayers().Define(kFruitLayer));
    AddMesh(root, a.mesh);
    auto& collider = root.AddComponent<engine::MeshCollider>();
    collider.SetSharedMesh(a.mesh);
    auto& fruit = root.AddComponent<game::Fruit>();
    fruit.hVector = r->cut.hVector;
    fruit.vVector = r->cut.vVector;
    fruit.size = r->cut.size;
    // The cut material is on no part of the whole fruit's mesh; it is only handed to the Fruit
    // component.
    fruit.cutMaterial = a.cut;
    PaintAhead(root.GetWorld(), a.cut.get());
    // Index 0 is enough because the fruit mesh is built with exactly one sub-mesh.
    PaintAhead(root.GetWorld(), a.mesh->subMeshes[0].material.get());
    fruit.juiceColor = JuiceColor(r->cut);
  };
  return t;
}

// --- Knives ---------------------------------------------------------------------------------

struct KnifeAssets {
  std::shared_ptr<const engine::Mesh> blade, handle;
};

engine::TemplatePtr KnifeTemplate(const KnifeRecipe& recipe, PieceShadows shadows) {
  auto r = std::make_shared<const KnifeRecipe>(recipe);
  // Neither material has a texture: the colours come from the vertices, and the materials differ
  // only in their shine.
  auto assets = MakeLazy<KnifeAssets>([r] {
    // Polished steel: a sharp highlight and much of the environment; the handle glossy.
    MaterialPtr blade = NewMaterial("Blade", nullptr, true),
                handle = NewMaterial("Handle", nullptr, true);
    blade->specular = 0.9f;
    blade->shininess = 48.0f;
    blade->reflection = 0.55f;
    handle->specular = 0.45f;
    handle->shininess = 24.0f;
    handle->reflection = 0.15f;
    KnifeMeshes m = BuildKnifeMeshes(*r, std::move(blade), std::move(handle));
    return KnifeAssets{Share(std::move(m.blade)), Share(std::move(m.handle))};
  });
  auto t = std::make_shared<engine::Template>();
  t->name = "Knife_" + std::to_string(recipe.store.id);
  t->build = [r, assets, shadows](SceneObject& root) {
    const KnifeAssets& a = assets->Get();
    engine::World& world = root.GetWorld();
    // Blade and handle are children, while the shadow and the smear sit on the root. A knife gets
    // no collider, unlike fruits, boards and the box.
    AddMesh(world.CreateObject("Blade", &root.GetTransform()), a.blade);
    AddMesh(world.CreateObject("Handle", &root.GetTransform()), a.handle);
    AddShadow(root, shadows, 0.35f, 1.0f);
    // A chop leaves a streaked sheet over the blade, the colour of its edge cooled towards a
    // steel blue: a white one vanished against the cream counter and the pale woods.
    auto& smear = root.AddComponent<engine::MotionSmear>();
    // The smear covers the blade's own extent along x up to its highest point, so the handle, a
    // separate mesh, stays out of it.
    smear.from = a.blade->bounds.Min().x;
    smear.to = a.blade->bounds.Max().x;
    smear.top = a.blade->bounds.Max().y;
    // The factor 0.6 keeps 40 % of the edge colour: a white edge becomes about (0.77, 0.86, 0.99).
    smear.color = glm::mix(vec3(r->edgeColor), vec3(0.62f, 0.76f, 0.98f), 0.6f);
    smear.strength = 0.8f;
    smear.trail = 0.07f;
    smear.maxLength = 0.3f;
  };
  return t;
}

// --- Boards ---------------------------------------------------------------------------------

/// Boards share one size (the station's); only their looks differ.
engine::TemplatePtr BoardTemplate(const BoardRecipe& recipe, vec3 size) {
  auto r = std::make_shared<const BoardRecipe>(recipe);
  auto mesh = MakeLazy<std::shared_ptr<const engine::Mesh>>([r, size] {
    return Share(BuildBoardMesh(size, r->corner,
                                NewMaterial("Board", art::BoardTextureWhenDrawn(*r), true)));
  });
  auto t = std::make_shared<engine::Template>();
  t->name = "Board_" + std::to_string(recipe.store.id);
  t->build = [mesh, size](SceneObject& root) {
    AddMesh(root, mesh->Get());
    // All sub-meshes are visited, so this does not depend on how many the board has.
    for (const engine::SubMesh& sub : mesh->Get()->subMeshes)
      PaintAhead(root.GetWorld(), sub.material.get());
    auto& collider = root.AddComponent<engine::BoxCollider>();
    collider.SetSize(size);
    // The top face is on y = 0, so the collider hangs below it: a thickness of 0.05 puts the
    // centre at -0.025.
    collider.SetCenter({0.0f, -size.y / 2, 0.0f});
  };
  return t;
}

}  // namespace

std::shared_ptr<game::Catalogue> MakeCatalogue(const CatalogueData& data, vec3 boardSize,
                                               PieceShadows shadows) {
  auto catalogue = std::make_shared<game::Catalogue>();
  auto fill = [](game::CatalogueItem& item, const StoreFields& s, game::ShopType kind) {
    item.name = s.name;
    item.price = s.price;
    item.priceType = s.priceType;
    item.shopType = kind;
  };
  for (const FruitRecipe& f : data.fruits) {
    // The item is filled completely before the next emplace_back, which may move the list's items
    // and end this reference. The order of the data is the order of the list.
    auto& item = catalogue->List(game::ShopType::Fruit).emplace_back();
    fill(item, f.store, game::ShopType::Fruit);
    item.itemTemplate = FruitTemplate(f, shadows);
    // The recipe is captured by value, since the icon is drawn later than this call.
    item.drawIcon = [f] { return art::FruitIconWhenDrawn(f); };
  }
  for (const KnifeRecipe& k : data.knives) {
    auto& item = catalogue->List(game::ShopType::Knife).emplace_back();
    fill(item, k.store, game::ShopType::Knife);
    item.itemTemplate = KnifeTemplate(k, shadows);
    item.drawIcon = [k] { return art::KnifeIconWhenDrawn(k); };
    // The trial offer shows a knife at 260 px: drawn at twice the store's size.
    item.drawLargeIcon = [k] { return art::KnifeIconWhenDrawn(k, 2 * art::kIconSize); };
  }
  for (const BoardRecipe& b : data.boards) {
    auto& item = catalogue->List(game::ShopType::Board).emplace_back();
    fill(item, b.store, game::ShopType::Board);
    // Boards take no shadow settings: they are what the shadows fall on.
    item.itemTemplate = BoardTemplate(b, boardSize);
    item.drawIcon = [b] { return art::BoardIconWhenDrawn(b); };
  }
  return catalogue;
}

engine::TemplatePtr MakeBoxTemplate(const BoxLook& look, engine::AudioClipPtr openSound) {
  // This keeps the meshes together with the hinge position, which the build function reads on
  // every copy.
  auto meshes = MakeLazy<BoxMeshes>(
      [look] { return BuildBoxMeshes(look, NewMaterial("BoxWood", nullptr, true)); });
  auto shared =
      MakeLazy<std::pair<std::shared_ptr<const engine::Mesh>, std::shared_ptr<const engine::Mesh>>>(
          [meshes] {
            // The meshes are copied, not moved, because the source is const and stays in its own
            // Lazy.
            const BoxMeshes& m = meshes->Get();
            return std::make_pair(Share(m.body), Share(m.lid));
          });
  auto t = std::make_shared<engine::Template>();
  t->name = "TreasureBox";
  t->build = [look, meshes, shared, openSound](SceneObject& root) {
    const auto& [body, lid] = shared->Get();
    root.SetTag(game::Box::kTag);
    AddMesh(root, body);
    SceneObject& lidObj = root.GetWorld().CreateObject("Lid", &root.GetTransform());
    // The lid is modelled with the hinge on its origin, so turning this object about its own
    // origin swings the lid at the hinge.
    lidObj.GetTransform().SetLocalPosition(meshes->Get().hinge);
    AddMesh(lidObj, lid);
    // The clip finds the lid by the name given to the child above, so both must change together.
    // With a length of 1 s the lid reaches its full angle at 0.7 s, and the box is 0.04 up at 0.25
    // s and down again at 0.5 s.
    engine::AnimationClip open(game::Box::kClip, look.clipLength);
    open.Track("Lid").euler[0] =
        engine::Curve::EaseInOut(0.0f, 0.0f, look.clipLength * 0.7f, look.openAngle);
    // A little hop of the whole box as the lid flies open.
    open.Track().position[1] = engine::Curve({{0.0f, 0.0f, 0, 0},
                                              {look.clipLength * 0.25f, 0.04f, 0, 0},
                                              {look.clipLength * 0.5f, 0.0f, 0, 0}});
    auto& anim = root.AddComponent<engine::Animation>();
    anim.AddClip(std::move(open));
    auto& collider = root.AddComponent<engine::BoxCollider>();
    collider.SetSize(look.size);
    // The body rests on y = 0, so the collider's centre is at half the height.
    collider.SetCenter({0.0f, look.size.y / 2, 0.0f});
    auto& box = root.AddComponent<game::Box>();
    box.openSound = openSound;
    // The second value is a half size with a margin of 0.02 on each side: a box 0.3 wide can be
    // tapped up to 0.17 from its middle.
    box.tapBounds = {{0.0f, look.size.y / 2, 0.0f}, look.size * 0.5f + 0.02f};
    box.SetEnabled(false);  // enabled by the station when it reaches the board
  };
  return t;
}

std::vector<engine::TemplatePtr> MakeJuiceTemplates(const std::vector<JuiceRecipe>& juice) {
  std::vector<engine::TemplatePtr> out;
  for (const JuiceRecipe& j : juice) {
    auto t = std::make_shared<engine::Template>();
    t->name = j.name;
    t->build = [j](SceneObject& root) {
      auto& ps = root.AddComponent<engine::ParticleSystem>();
      engine::ParticleSettings& s = ps.settings;
      s.burstCount = j.count;
      // Each effect spreads around its recipe: a lifetime of 1 gives particles between 0.7 and
      // 1.2, a speed of 1 between 0.5 and 1.2.
      s.lifetimeMin = j.lifetime * 0.7f;
      s.lifetimeMax = j.lifetime * 1.2f;
      s.speedMin = j.speed * 0.5f;
      s.speedMax = j.speed * 1.2f;
      s.spreadDegrees = j.spread;
      s.direction = {0.0f, 1.0f, -0.35f};  // up and away from the blade, towards the slice
      // The recipe gives gravity as a positive number for a downward pull, hence the sign.
      s.gravity = {0.0f, -j.gravity, 0.0f};
      s.startSize = j.size;
      s.endSize = j.size * 0.6f;
      s.landing = engine::Landing::kStay;
    };
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace content
