// Pixels in a real window (a lit mesh, a particle, a Chinese text, a half-filled image and a
// masked one, coverage textures and the glyph atlas growing between frames), camera captures,
// the program cache in use, and the window's events reaching the world. The tests that need no
// window (PNG, textures, the program cache's files, captures' crop, painting ahead) are beside.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include "engine/draw/draw_list.h"
#include "engine/fx/particles.h"
#include "engine/input/input.h"
#include "engine/mesh/mesh.h"
#include "engine/platform/log.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/xvfb.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"
#include "render/internal/program_cache.h"
#include "support/fresh_dir.h"
#include "ui/internal/font.h"

namespace engine {
namespace {

// Each face gets four vertices of its own, 24 in all with 36 indices, because corners shared
// between faces could hold only one normal and the lighting would round the edges. A corner is
// built in the cube from -1 to 1 and then scaled by half per component, so half is half the side
// along each axis.
std::shared_ptr<Mesh> Box(vec3 half, MaterialPtr material) {
  auto m = std::make_shared<Mesh>();
  struct Face {
    vec3 n, u, v;  // cross(u, v) = n: triangles wound outward
  };
  const Face faces[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
  SubMesh sm;
  sm.material = std::move(material);
  for (const Face& f : faces) {
    // Read before this face's vertices are added: the second face starts at 4, so its triangles
    // are 4, 5, 6 and 4, 6, 7. Reading it after the inner loop would point every triangle past its
    // own face.
    const auto base = static_cast<std::uint32_t>(m->positions.size());
    // The corners go round the face from u towards v. Together with cross(u, v) = n, this order
    // makes both triangles wind outward; swapping two corners or u and v would turn the face
    // inside out.
    for (vec2 k : {vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, 1)}) {
      m->positions.push_back((f.n + f.u * k.x + f.v * k.y) * half);
      m->normals.push_back(f.n);
    }
    sm.indices.insert(sm.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  m->subMeshes.push_back(std::move(sm));
  // The bounds come from the positions, so this has to follow the loop that fills them.
  m->RecalculateBounds();
  return m;
}

// A frame read back from the renderer: four bytes a pixel, with the top row first, which is why At
// turns y over.
struct Pixels {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  // A screen point (origin bottom-left) to its pixel.
  const std::uint8_t* At(vec2 screen) const {
    // Points outside the frame give the nearest edge pixel instead of reading out of bounds. The
    // frame must hold at least one pixel, since std::clamp needs its upper limit to be no less
    // than its lower one.
    const int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
    // The fraction is dropped before the flip: in a frame 640 high, y = 630.5 becomes 630 and
    // lands on row 9 from the top. Loops that walk over pixels therefore add 0.5 to sample the
    // centre of each.
    const int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
    return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  }
};

// One frame of an unlit box of `colour` (half its side `half`) 5 units before a camera that
// clears to `sky`, drawn at the window's size and read back.
Pixels DrawBox(Renderer& renderer, const Window& window, vec4 colour, float half, vec4 sky) {
  // The world lasts for this call only, and what outlives it is the copy of the pixels. The
  // renderer may be used again with another world afterwards.
  World w;
  w.SetScreen(window.DrawableSize());
  SceneObject& cam = w.CreateObject("Main");
  cam.SetTag("MainCamera");
  cam.GetTransform().SetPosition({0, 0, -5});
  cam.AddComponent<Camera>().clearColor = sky;
  auto material = std::make_shared<Material>();
  material->color = colour;
  // Without lighting the box shows exactly its colour, so callers can compare with 0 and 255 and
  // need no tolerance.
  material->lit = false;
  w.CreateObject("Box").AddComponent<MeshRenderer>().mesh = Box(vec3(half), material);
  w.Frame(1.0f / 60);
  renderer.Render(w, w.System<UiSystem>().BuildDrawList());
  Pixels px;
  // An EXPECT, since the ASSERT macros return without a value and can't be used in a function that
  // returns one. After a failed read the caller may hold an empty frame, which At can't index.
  EXPECT_TRUE(renderer.ReadPixels(px.rgba, px.width, px.height));
  return px;
}

// One private X server for the whole program.
using Windowed = testing_support::XvfbSuite;

// One frame holds everything, each thing in a place of its own, so that every check below samples
// pixels that nothing else touches. The same world is then drawn again after the caches are
// released and compared byte for byte.
TEST_F(Windowed, LitMeshParticleChineseTextAndHalfFilledImage) {
  std::string error;
  auto window =
      Window::Open({.title = "render test", .width = 360, .height = 640, .hidden = true}, &error);
  // A machine that can't open a GL window skips the test. Once the window is there, failing to
  // make a renderer is a real failure, hence the ASSERT two lines below.
  if (!window) GTEST_SKIP() << "NO GL CONTEXT (" << error << "): the render test did not run";
  auto renderer = CreateGlRenderer(&error);
  ASSERT_TRUE(renderer) << error;

  World w;
  w.SetScreen(window->DrawableSize());
  ASSERT_EQ(w.Screen().width, 360);

  SceneObject& camObj = w.CreateObject("Camera");
  camObj.SetTag("MainCamera");
  camObj.GetTransform().SetPosition({0, 0, -5});
  auto& cam = camObj.AddComponent<Camera>();
  cam.clearColor = vec4(0.1f, 0.1f, 0.3f, 1);
  w.CreateObject("Light").AddComponent<Light>();  // shines along +z, onto the box's front

  auto red = std::make_shared<Material>();
  // A red of 0.6 leaves room for the ambient light to show. With an ambient of 0.2, for example,
  // the face would reach 0.6 * 1.2 * 255 = 184, while a full red would be cut off at 255 and hide
  // an error in the sum.
  red->color = vec4(0.6f, 0, 0, 1);
  SceneObject& box = w.CreateObject("Box");
  box.GetTransform().SetPosition({0.8f, 1.2f, 0});
  box.AddComponent<MeshRenderer>().mesh = Box(vec3(0.5f), red);

  SceneObject& emitter = w.CreateObject("Juice");
  emitter.GetTransform().SetPosition({-1.2f, 0, 0});
  auto& juice = emitter.AddComponent<ParticleSystem>();
  // A single particle with no speed, no gravity, a constant size and colour and a ten second life
  // stays where it was emitted. The check can then look for it at the emitter's projected position
  // after one frame.
  juice.settings.burstCount = 1;
  juice.settings.speedMin = juice.settings.speedMax = 0;
  juice.settings.gravity = vec3(0);
  juice.settings.startSize = juice.settings.endSize = 0.6f;
  juice.settings.startColor = juice.settings.endColor = vec4(0, 1, 0, 1);
  juice.settings.lifetimeMin = juice.settings.lifetimeMax = 10;

  SceneObject& root = w.CreateObject("UIRoot");
  root.AddComponent<UiRect>();
  root.AddComponent<Canvas>();
  SceneObject& label = w.CreateObject("Text", &root.GetTransform());
  auto& labelRt = label.AddComponent<UiRect>();
  labelRt.sizeDelta = {600, 120};
  labelRt.SetAnchoredPosition({0, -200});
  auto& text = label.AddComponent<Text>();
  text.SetText("金币不足");
  text.fontSize = 100;
  SceneObject& bar = w.CreateObject("Bar", &root.GetTransform());
  auto& barRt = bar.AddComponent<UiRect>();
  barRt.sizeDelta = {400, 60};
  barRt.SetAnchoredPosition({0, -450});
  auto& fill = bar.AddComponent<Image>();
  fill.color = vec4(0, 1, 0, 1);
  fill.type = Image::Type::kFilled;
  fill.SetFillAmount(0.5f);

  // The strip is a child of the mask and four times as wide: it reaches 200 units from the centre,
  // the mask only 50. A point at 120 is thus yellow if clipping fails and background if it works.
  SceneObject& mask = w.CreateObject("Mask", &root.GetTransform());
  auto& maskRt = mask.AddComponent<UiRect>();
  maskRt.sizeDelta = {100, 100};
  maskRt.SetAnchoredPosition({0, 250});
  mask.AddComponent<RectMask>();
  SceneObject& strip = w.CreateObject("Strip", &mask.GetTransform());
  strip.AddComponent<UiRect>().sizeDelta = {400, 50};
  strip.AddComponent<Image>().color = vec4(1, 1, 0, 1);

  // The order matters: Frame advances the world, BuildDrawList lays out the UI from that state,
  // and Render draws both.
  w.Frame(1.0f / 60);
  renderer->Render(w, w.System<UiSystem>().BuildDrawList());
  window->Present();
  Pixels px;
  // The read comes after Present on purpose. A window's back buffer is undefined once swapped, so
  // the pixels have to come from the renderer's own copy of the frame.
  ASSERT_TRUE(renderer->ReadPixels(px.rgba, px.width, px.height));
  ASSERT_EQ(px.width, 360);

  // The box's front face, where the camera says it is: lit head-on, 0.6 * (ambient + 1).
  const vec3 face = cam.WorldToScreenPoint({0.8f, 1.2f, -0.5f});
  EXPECT_GT(face.x, 180);  // +x is to the right
  const std::uint8_t* p = px.At(vec2(face));
  // The ambient is read from the world's settings, so a change of its default moves the expected
  // value along. The tolerance of 12 covers the rest of the lighting and rounding.
  const float lit = 0.6f * (w.System<RenderSettings>().ambient.x + 1.0f) * 255;
  EXPECT_NEAR(p[0], lit, 12);
  EXPECT_LT(p[1], 20);
  const std::uint8_t* bg = px.At({10, 630});
  EXPECT_NEAR(bg[2], 0.3f * 255, 3);

  // The particle: a soft green disc, solid at its centre.
  ASSERT_EQ(juice.LiveCount(), 1u);
  const std::uint8_t* drop = px.At(vec2(cam.WorldToScreenPoint({-1.2f, 0, 0})));
  EXPECT_GT(drop[1], 240);
  EXPECT_LT(drop[0], 10);

  // The text: white strokes inside its box, none just above it.
  auto& ui = w.System<UiSystem>();
  // The label's corners are converted by the UI itself, so the counted area follows the canvas
  // scale instead of repeating it here.
  const vec2 lo = ui.LocalToScreen(labelRt, {-300, -60}), hi = ui.LocalToScreen(labelRt, {300, 60});
  int inside = 0, above = 0;
  for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
    for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) {
      const std::uint8_t* q = px.At({x + 0.5f, y + 0.5f});
      inside += q[0] > 200 && q[1] > 200 && q[2] > 200;
      // The same pixel one label height further up. The text must leave this equally large area
      // empty, which catches glyphs drawn too high or upside down beyond their box.
      const std::uint8_t* r = px.At({x + 0.5f, y + 0.5f + (hi.y - lo.y)});
      above += r[0] > 200 && r[1] > 200 && r[2] > 200;
    }
  EXPECT_GT(inside, 400) << "the Chinese text did not draw";
  EXPECT_EQ(above, 0);

  // The masked strip: drawn inside its mask only.
  EXPECT_GT(px.At(ui.LocalToScreen(maskRt, {0, 0}))[1], 240);
  // The background's green is 0.1 * 255, about 25, and the strip's is 255, so a limit of 40 tells
  // them apart. The bar's right half is checked with the same limit.
  EXPECT_LT(px.At(ui.LocalToScreen(maskRt, {120, 0}))[1], 40);

  // The bar: green on its left half, background on its right half.
  const std::uint8_t* left = px.At(ui.LocalToScreen(barRt, {-100, 0}));
  const std::uint8_t* right = px.At(ui.LocalToScreen(barRt, {100, 0}));
  EXPECT_GT(left[1], 240);
  EXPECT_LT(left[0], 10);
  EXPECT_LT(right[1], 40);

  // Low on memory: the GPU copies (the box, the glyph atlas, the images' texture) go at the next
  // frame, which makes again those it draws from their CPU objects and draws the same pixels.
  renderer->ReleaseCaches();
  // There is no w.Frame before this draw: time stands still, the particle doesn't age, and the
  // frame can be compared exactly with the first one.
  renderer->Render(w, w.System<UiSystem>().BuildDrawList());
  // A copy, because the next Render replaces the counters. Of the textures, at least the glyph
  // atlas and the one the plain images use have to be uploaded again, hence the 2 below.
  const RenderWork released = renderer->LastWork();
  EXPECT_GE(released.copiesReleased, 3);
  EXPECT_GE(released.meshesUploaded, 1);
  EXPECT_GE(released.texturesUploaded, 2);
  Pixels again;
  ASSERT_TRUE(renderer->ReadPixels(again.rgba, again.width, again.height));
  EXPECT_TRUE(again.rgba == px.rgba) << "the frame after the release draws other pixels";
  renderer->Render(w, w.System<UiSystem>().BuildDrawList());
  EXPECT_EQ(renderer->LastWork().copiesReleased, 0) << "a release frees once";
  EXPECT_EQ(renderer->LastWork().meshesUploaded, 0);
}

// The pixels of the screen rectangle at `origin` (bottom-left), `size` pixels, rows from the top.
std::vector<std::uint8_t> Block(const Pixels& px, vec2 origin, vec2 size) {
  // Rows run from size.y - 1 down to 0 because At counts from the bottom. Two blocks of the same
  // size can then be compared directly wherever they lie on the screen, as long as both origins
  // are whole pixels.
  std::vector<std::uint8_t> out;
  for (int y = static_cast<int>(size.y) - 1; y >= 0; --y)
    for (int x = 0; x < static_cast<int>(size.x); ++x) {
      const std::uint8_t* p = px.At(origin + vec2(x + 0.5f, y + 0.5f));
      out.insert(out.end(), p, p + 4);
    }
  return out;
}

// Works in two steps. First a one-byte texture has to draw the same as a white RGBA texture with
// the same alpha. Then some rows change in both, and a texture updated in part has to draw the
// same as one uploaded whole.
TEST_F(Windowed, ACoverageTextureDrawsLikeItsWhiteRgbaTwinAndSendsTheRowsMarkedChanged) {
  std::string error;
  auto window = Window::Open({.width = 360, .height = 640, .hidden = true}, &error);
  if (!window) GTEST_SKIP() << "NO GL CONTEXT (" << error << "): the coverage test did not run";
  auto renderer = CreateGlRenderer(&error);
  ASSERT_TRUE(renderer) << error;
  World w;
  w.SetScreen(window->DrawableSize());
  SceneObject& root = w.CreateObject("UIRoot");
  root.AddComponent<UiRect>();
  root.AddComponent<Canvas>();

  // Coverage from 0 to 255 in every row, different in each; stretched 6.25 times, so that
  // filtering mixes neighbours. `salt` changes it.
  auto fill = [](Texture& t, int rowFirst, int rowEnd, int salt) {
    // The rows are half-open, from rowFirst up to but not including rowEnd, as in MarkRowsChanged.
    // Only the CPU bytes change here; the caller has to mark the rows afterwards.
    for (int y = rowFirst; y < rowEnd; ++y)
      for (int x = 0; x < t.width; ++x) {
        // The first and last columns pin 0 and 255 into each row. Values between them wrap at 256:
        // x = 3, y = 5 gives 111 + 55 = 166 with salt 0, and 267 - 256 = 11 with salt 101.
        const auto a = static_cast<std::uint8_t>(x == 0    ? 0
                                                 : x == 15 ? 255
                                                           : x * 37 + y * 11 + salt);
        std::uint8_t* p = t.Pixel(x, y);
        if (t.format == TextureFormat::Alpha8) {
          p[0] = a;
        } else {
          p[0] = p[1] = p[2] = 255;
          p[3] = a;
        }
      }
  };
  auto coverage = std::make_shared<Texture>(Texture::Coverage(16, 16));
  auto twin = std::make_shared<Texture>(Texture::Solid(16, 16, 0xffffff00u));
  fill(*coverage, 0, 16, 0);
  fill(*twin, 0, 16, 0);
  ASSERT_EQ(coverage->rgba.size(), 256u) << "one byte per texel";
  // Three images in a row, whole pixels apart: the coverage, its twin, and (after the change)
  // a fresh coverage texture that is sent whole.
  UiRect* rts[3];
  Image* images[3];
  for (int i = 0; i < 3; ++i) {
    SceneObject& o = w.CreateObject("Image", &root.GetTransform());
    rts[i] = &o.AddComponent<UiRect>();
    // In this window 200 units cover 100 pixels, which is the 6.25 times stretch of 16 texels.
    // Centres 240 units apart are 120 pixels apart, leaving 20 pixels between neighbours.
    rts[i]->sizeDelta = {200, 200};
    rts[i]->SetAnchoredPosition({240.0f * static_cast<float>(i - 1), 0});
    images[i] = &o.AddComponent<Image>();
    // A tint with unequal channels and an alpha below 1 makes the comparison cover tinting and
    // blending too, which plain white at full alpha would not show.
    images[i]->color = vec4(1.0f, 0.6f, 0.2f, 0.9f);
  }
  images[0]->sprite = Sprite::FromTexture(coverage);
  images[1]->sprite = Sprite::FromTexture(twin);
  // The third image only keeps its place in the first frame by showing the twin. It gets a texture
  // of its own after the change.
  images[2]->sprite = images[1]->sprite;
  auto& ui = w.System<UiSystem>();
  auto frame = [&] {
    w.Frame(1.0f / 60);
    renderer->Render(w, w.System<UiSystem>().BuildDrawList());
    Pixels px;
    EXPECT_TRUE(renderer->ReadPixels(px.rgba, px.width, px.height));
    std::vector<std::vector<std::uint8_t>> blocks;
    for (UiRect* rt : rts) {
      const vec2 lo = ui.LocalToScreen(*rt, {-100, -100}), hi = ui.LocalToScreen(*rt, {100, 100});
      // At a fractional origin each image would be sampled at slightly different points of its
      // texture, and the blocks could differ although the textures agree.
      EXPECT_EQ(lo, glm::floor(lo)) << "the images sit on whole pixels";
      blocks.push_back(Block(px, lo, hi - lo));
    }
    return blocks;
  };
  const auto before = frame();
  EXPECT_EQ(before[0], before[1]) << "coverage and its RGBA twin draw the same pixels";
  // Packs each pixel into one number and counts the different ones. Without this the equality
  // above would also pass if both images were missing or flat.
  std::set<std::uint32_t> shades;
  for (std::size_t i = 0; i < before[0].size(); i += 4)
    shades.insert(static_cast<std::uint32_t>(before[0][i]) << 24 | before[0][i + 1] << 16 |
                  before[0][i + 2] << 8 | before[0][i + 3]);
  EXPECT_GT(shades.size(), 50u) << "a pattern, not a flat colour";

  // Rows 5-8 change in both, and only those are marked: each renderer copy gets the rows sent.
  fill(*coverage, 5, 9, 101);
  fill(*twin, 5, 9, 101);
  // The version has to be taken before the rows are marked, as RowsChangedSince reports what was
  // marked after it. The result is half-open: {5, 9} means rows 5, 6, 7 and 8.
  const std::uint32_t sent = coverage->version;
  coverage->MarkRowsChanged(5, 9);
  twin->MarkRowsChanged(5, 9);
  EXPECT_EQ(coverage->RowsChangedSince(sent), (RowRange{5, 9}));
  // The renderer has never seen this texture object, so it can't send only some rows and uploads
  // all sixteen. That makes it the reference for the two updated in part.
  auto whole = std::make_shared<Texture>(Texture::Coverage(16, 16));
  whole->rgba = coverage->rgba;
  images[2]->sprite = Sprite::FromTexture(whole);
  const auto after = frame();
  EXPECT_NE(after[0], before[0]) << "the changed rows show";
  EXPECT_EQ(after[0], after[2]) << "the rows sent make the same texture as a whole upload";
  EXPECT_EQ(after[1], after[2]) << "in either format";
}

// Two worlds end with the same texts. One draws between the old glyphs and the new, so its atlas
// reaches the GPU in two parts; the other draws once. Equal frames show that the partial upload
// neither misses rows nor harms the older glyphs.
TEST_F(Windowed, NewGlyphsAreSentIntoTheirRowsOfTheAtlasAndTheGlyphsBeforeThemStay) {
  std::string error;
  auto window = Window::Open({.width = 720, .height = 1280, .hidden = true}, &error);
  if (!window) GTEST_SKIP() << "NO GL CONTEXT (" << error << "): the atlas test did not run";
  auto renderer = CreateGlRenderer(&error);
  ASSERT_TRUE(renderer) << error;
  // Twelve glyphs of 100 pixels fill the atlas's first shelf and start the second; the new
  // ones join them there, below the atlas's top rows.
  struct Screen {
    World w;
    Text* old = nullptr;
    Text* added = nullptr;
    // The two texts sit 300 units above and below the middle in boxes 300 high. In this 1280 pixel
    // window they cover y from 790 to 1090 and from 190 to 490, so each half of the screen holds
    // one text.
    Screen(const Window& window) {
      w.SetScreen(window.DrawableSize());
      SceneObject& root = w.CreateObject("UIRoot");
      root.AddComponent<UiRect>();
      root.AddComponent<Canvas>();
      // The pairs hold the addresses of the two members, so the assignment through text below sets
      // old in the first round and added in the second. Both point to components that the world
      // owns.
      for (auto [text, y] : {std::pair{&old, 300.0f}, std::pair{&added, -300.0f}}) {
        SceneObject& o = w.CreateObject("Text", &root.GetTransform());
        auto& rt = o.AddComponent<UiRect>();
        rt.sizeDelta = {720, 300};
        rt.SetAnchoredPosition({0, y});
        *text = &o.AddComponent<Text>();
        (*text)->fontSize = 100;
      }
      old->SetText("一二三四五六七八九十百千");
    }
    const Texture& Page() { return *w.System<UiSystem>().Fonts().Pages().at(0); }
    Pixels Draw(Renderer& r) {
      w.Frame(1.0f / 60);
      r.Render(w, w.System<UiSystem>().BuildDrawList());
      Pixels px;
      EXPECT_TRUE(r.ReadPixels(px.rgba, px.width, px.height));
      return px;
    }
  };
  // Drawn, then grown by new glyphs and drawn again: the atlas is sent in two parts.
  Screen grown(*window);
  const Pixels first = grown.Draw(*renderer);
  // Taken after the first draw, when the renderer already has the atlas, so that the rows changed
  // since are just those the new glyphs touch.
  const std::uint32_t sent = grown.Page().version;
  grown.added->SetText("万亿金币");
  // Laying out the text is what puts its glyphs into the atlas. Doing it without drawing lets the
  // test look at the changed rows before they are sent.
  grown.w.System<UiSystem>().BuildDrawList();
  const RowRange rows = grown.Page().RowsChangedSince(sent);
  // A start past row 50 shows that the first shelf is not marked again, and an end before 300
  // shows that the marked range stays close to the new glyphs.
  EXPECT_GT(rows.first, 50) << "the new glyphs are on the second shelf";
  EXPECT_LT(rows.end, 300);
  // A second page would take the new glyphs out of the page examined here, and the test would no
  // longer be about updating part of a texture.
  ASSERT_EQ(grown.w.System<UiSystem>().Fonts().Pages().size(), 1u);
  const Pixels second = grown.Draw(*renderer);
  // The same glyphs laid out before anything is drawn: the atlas is sent whole once.
  Screen whole(*window);
  // This layout with the old text alone comes first so that glyphs enter the atlas in the same
  // order as in the other world. Both atlases then have the same arrangement, which the exact
  // comparison at the end needs.
  whole.w.System<UiSystem>().BuildDrawList();
  whole.added->SetText("万亿金币");
  const Pixels reference = whole.Draw(*renderer);

  auto white = [](const Pixels& px, int yFirst, int yEnd) {
    int n = 0;
    for (int y = yFirst; y < yEnd; ++y)
      for (int x = 0; x < px.width; ++x) {
        const std::uint8_t* p = px.At({x + 0.5f, y + 0.5f});
        n += p[0] > 200 && p[1] > 200 && p[2] > 200;
      }
    return n;
  };
  EXPECT_EQ(white(first, 0, 640), 0) << "nothing below the middle before the new text";
  EXPECT_GT(white(second, 0, 640), 2000) << "the new glyphs draw";
  EXPECT_GT(white(second, 640, 1280), 8000) << "and the ones before them still do";
  EXPECT_TRUE(second.rgba == reference.rgba) << "the atlas sent in parts draws as the whole one";
  EXPECT_TRUE(Block(first, {0, 640}, {720, 640}) == Block(second, {0, 640}, {720, 640}));
}

TEST_F(Windowed, AShinyMaterialShowsTheLightsHighlightAndAReflectiveOneTheEnvironment) {
  // Three red boxes face the camera and the light (both along +z): plain, with a highlight (which
  // adds the light's colour: green and blue appear), and reflective (the environment seen
  // straight ahead, between the room and the sky, replaces the fully lit colour: darker).
  std::string error;
  auto window = Window::Open({.width = 300, .height = 100, .hidden = true}, &error);
  if (!window) GTEST_SKIP() << "NO GL CONTEXT (" << error << "): the shine test did not run";
  auto renderer = CreateGlRenderer(&error);
  ASSERT_TRUE(renderer) << error;
  World w;
  w.SetScreen(window->DrawableSize());
  SceneObject& camObj = w.CreateObject("Camera");
  camObj.SetTag("MainCamera");
  camObj.GetTransform().SetPosition({0, 0, -5});
  auto& cam = camObj.AddComponent<Camera>();
  cam.clearColor = vec4(0, 0, 0, 1);
  w.CreateObject("Light").AddComponent<Light>();
  const float xs[3] = {-1.2f, 0.0f, 1.2f};
  for (int i = 0; i < 3; ++i) {
    // A material for each box, since the settings differ: one shared material would give all three
    // the last values.
    auto m = std::make_shared<Material>();
    m->color = vec4(0.6f, 0, 0, 1);
    // The middle box is the shiny one because at x = 0 the view, the light and the face's normal
    // line up, and the highlight is at its peak: 0.5 * 255, about 128, in green and blue where the
    // material itself has none.
    if (i == 1) {
      m->specular = 0.5f;
      m->shininess = 8.0f;
    }
    if (i == 2) m->reflection = 1.0f;
    SceneObject& box = w.CreateObject("Box");
    box.GetTransform().SetPosition({xs[i], 0, 0});
    box.AddComponent<MeshRenderer>().mesh = Box(vec3(0.4f), m);
  }
  w.Frame(1.0f / 60);
  renderer->Render(w, UiDrawList{});
  Pixels px;
  ASSERT_TRUE(renderer->ReadPixels(px.rgba, px.width, px.height));
  auto at = [&](int i) {
    // The point is on the front face, 0.4 before the box's centre on the camera's side.
    const vec3 s = cam.WorldToScreenPoint({xs[i], 0, -0.4f});
    const std::uint8_t* p = px.At({s.x, s.y});
    return std::vector<int>{p[0], p[1], p[2]};
  };
  const auto plain = at(0), shiny = at(1), mirror = at(2);
  EXPECT_GT(plain[0], 180);
  EXPECT_EQ(plain[1], 0);
  EXPECT_NEAR(shiny[1], 128, 12) << "half the light's white, where the highlight peaks";
  EXPECT_NEAR(shiny[2], 128, 12);
  EXPECT_LT(mirror[0], plain[0] - 40);
  EXPECT_GT(mirror[0], 60);
  EXPECT_EQ(mirror[1], 0) << "the environment tints the surface's own colour";
}

// The two cameras clear to different colours, blue and green, so a capture drawn with the wrong
// camera, or one that overwrites the last frame, shows at once.
TEST_F(Windowed, CaptureDrawsTheGivenCameraAndKeepsTheLastFrame) {
  std::string error;
  auto window = Window::Open({.width = 120, .height = 90, .hidden = true}, &error);
  if (!window) GTEST_SKIP() << "NO GL CONTEXT (" << error << "): the capture test did not run";
  auto renderer = CreateGlRenderer(&error);
  ASSERT_TRUE(renderer) << error;
  World w;
  w.SetScreen(window->DrawableSize());
  // CaptureScreen takes only a camera and a rectangle, so it has to find the renderer through the
  // world. The pointer is not owning: the renderer is declared before the world and therefore
  // destroyed after it.
  w.System<RenderSystem>().SetRenderer(renderer.get());
  SceneObject& mainObj = w.CreateObject("Main");
  mainObj.SetTag("MainCamera");
  mainObj.AddComponent<Camera>().clearColor = vec4(0, 0, 1, 1);  // sees nothing but blue
  SceneObject& sideObj = w.CreateObject("Side");
  sideObj.GetTransform().SetPosition({0, 0, 20});
  auto& side = sideObj.AddComponent<Camera>();
  side.clearColor = vec4(0, 0.5f, 0, 1);
  auto white = std::make_shared<Material>();
  white->lit = false;
  SceneObject& box = w.CreateObject("Box");
  // Five units before the side camera and one to its right. Being off centre, the box would show a
  // mirrored capture.
  box.GetTransform().SetPosition({1, 0, 25});
  box.AddComponent<MeshRenderer>().mesh = Box(vec3(0.5f), white);
  w.Frame(1.0f / 60);
  renderer->Render(w, w.System<UiSystem>().BuildDrawList());

  const std::shared_ptr<Texture> t = CaptureScreen(side, {{0, 0}, {64, 48}});
  ASSERT_TRUE(t);
  ASSERT_EQ(t->width, 64);
  ASSERT_EQ(t->height, 48);
  // The box where the side camera puts it in a 64x48 view; clear colour in a corner.
  const vec3 screen = side.WorldToScreenPoint({1, 0, 24.5f});  // the window has the same aspect
  // Scales a window point to the capture: the middle, x = 60 of 120, becomes 32 of 64. This works
  // without further correction because 120x90 and 64x48 are both 4:3.
  const vec2 at(screen.x / w.Screen().width * 64, screen.y / w.Screen().height * 48);
  EXPECT_GT(at.x, 33) << "+x is to the right";
  // The texture's rows start at the top and the point's y at the bottom, hence 47 minus y for 48
  // rows.
  const std::uint8_t* boxPixel = t->Pixel(static_cast<int>(at.x), 47 - static_cast<int>(at.y));
  EXPECT_EQ(std::vector<int>(boxPixel, boxPixel + 4), (std::vector<int>{255, 255, 255, 255}));
  const std::uint8_t* corner = t->Pixel(0, 0);
  EXPECT_EQ(corner[0], 0);
  EXPECT_NEAR(corner[1], 128, 2);

  Pixels px;
  ASSERT_TRUE(renderer->ReadPixels(px.rgba, px.width, px.height));
  // A width of 120 rather than the capture's 64 shows that the read still returns the window's
  // frame and not the capture.
  EXPECT_EQ(px.width, 120);
  EXPECT_EQ(std::vector<int>(px.rgba.begin(), px.rgba.begin() + 3), (std::vector<int>{0, 0, 255}))
      << "the main camera's frame is left as it was";
}

// Compares two places after each Render: the window's back buffer, read with plain GL, and the
// renderer's own frame. They agree while frames are shown and part once showing is turned off.
TEST_F(Windowed, AFrameNotShownIsReadBackWhileTheWindowKeepsTheLastShownOne) {
  std::string error;
  auto window = Window::Open({.width = 64, .height = 48, .hidden = true}, &error);
  if (!window) GTEST_SKIP() << "NO GL CONTEXT (" << error << "): the frame test did not run";
  auto renderer = CreateGlRenderer(&error);
  ASSERT_TRUE(renderer) << error;
  World w;
  w.SetScreen(window->DrawableSize());
  SceneObject& cam = w.CreateObject("Main");
  cam.SetTag("MainCamera");
  Camera& camera = cam.AddComponent<Camera>();
  // The window's colour at its centre (GL rows from the bottom), in its back buffer.
  auto windowPixel = [&] {
    std::vector<std::uint8_t> px(4);
    // Framebuffer 0 is the window itself. Nothing here calls Present, as a swap would leave the
    // back buffer undefined and the read meaningless.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(32, 24, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return std::vector<int>(px.begin(), px.begin() + 3);
  };
  auto framePixel = [&] {
    Pixels px;
    EXPECT_TRUE(renderer->ReadPixels(px.rgba, px.width, px.height));
    const std::uint8_t* p = px.At({32, 24});
    return std::vector<int>(p, p + 3);
  };
  camera.clearColor = vec4(0, 0, 1, 1);
  w.Frame(1.0f / 60);
  renderer->Render(w, w.System<UiSystem>().BuildDrawList());
  EXPECT_EQ(windowPixel(), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(framePixel(), (std::vector<int>{0, 0, 255}));

  renderer->SetShowsFrames(false);
  // A new colour lets the two places be told apart: green can only come from this frame, and blue
  // only from the one before.
  camera.clearColor = vec4(0, 1, 0, 1);
  w.Frame(1.0f / 60);
  renderer->Render(w, w.System<UiSystem>().BuildDrawList());
  EXPECT_EQ(framePixel(), (std::vector<int>{0, 255, 0})) << "the frame is still drawn and resolved";
  EXPECT_EQ(windowPixel(), (std::vector<int>{0, 0, 255})) << "and not copied to the window";
}

TEST_F(Windowed, ConnectingToTheDisplayFirstLeavesTheEnvironmentAsItWasAndAWindowTakesItOver) {
  // Both states of the variable are tried, unset and set by the user. The cast gives the two list
  // elements one type, without which the loop's list can't be deduced.
  for (const char* compose : {static_cast<const char*>(nullptr), "/a/compose/file/of/the/user"}) {
    SCOPED_TRACE(compose ? compose : "XCOMPOSEFILE unset");
    if (compose)
      setenv("XCOMPOSEFILE", compose, 1);
    else
      unsetenv("XCOMPOSEFILE");
    if (!Window::ConnectDisplay()) GTEST_SKIP() << "NO DISPLAY: the connection test did not run";
    const char* after = std::getenv("XCOMPOSEFILE");
    // An unset variable is compared as an empty string, since a std::string can't be made from a
    // null pointer.
    EXPECT_EQ(after ? std::string(after) : "", compose ? std::string(compose) : "");
    std::string error;
    auto window = Window::Open({.width = 32, .height = 32, .hidden = true}, &error);
    ASSERT_TRUE(window) << error;
    // The first window has to be gone before the second opens; this shows that opening doesn't
    // depend on the early connection, which can be taken over just once.
    window.reset();  // releases the connection it took over
    window = Window::Open({.width = 32, .height = 32, .hidden = true}, &error);
    EXPECT_TRUE(window) << "a window opens after the first one closed: " << error;
  }
  // The environment belongs to the whole process, so the made-up path must not stay for the tests
  // that follow.
  unsetenv("XCOMPOSEFILE");
}

TEST_F(Windowed, TheContextThroughEglAndThroughGlxDrawsTheSameFrame) {
  // EGL by default on X11; SDL_VIDEO_X11_FORCE_EGL=0 in the environment asks for GLX.
  auto frame = [](const char* forceEgl) {
    // The variable has to be in place before the window opens, which is when the context is made.
    // It is removed straight after, so neither the next call nor another test inherits the choice.
    if (forceEgl)
      setenv("SDL_VIDEO_X11_FORCE_EGL", forceEgl, 1);
    else
      unsetenv("SDL_VIDEO_X11_FORCE_EGL");
    std::string error;
    auto window = Window::Open({.width = 64, .height = 48, .hidden = true}, &error);
    unsetenv("SDL_VIDEO_X11_FORCE_EGL");
    EXPECT_TRUE(window) << error;
    // The EXPECT above has already recorded the failure. An empty result keeps the lambda from
    // using a null window and can't equal the six numbers expected below.
    if (!window) return std::vector<int>{};
    auto renderer = CreateGlRenderer(&error);
    EXPECT_TRUE(renderer) << error;
    if (!renderer) return std::vector<int>{};
    const Pixels px = DrawBox(*renderer, *window, vec4(1, 0, 0, 1), 0.5f, vec4(0, 0, 1, 1));
    std::vector<int> out;
    for (const vec2 at : {vec2(32, 24), vec2(2, 2)})
      out.insert(out.end(), px.At(at), px.At(at) + 3);
    return out;
  };
  const std::vector<int> egl = frame(nullptr);
  const std::vector<int> glx = frame("0");
  EXPECT_EQ(egl, (std::vector<int>{255, 0, 0, 0, 0, 255}))
      << "the box in the middle, the sky around";
  EXPECT_EQ(glx, egl);
}

TEST_F(Windowed, AnOffscreenWindowLeavesTheScreenToTheCallerAndFramesAreReadBackAtItsSize) {
  std::string error;
  auto window = Window::Open({.width = 64, .height = 48, .offscreen = true}, &error);
  if (!window) GTEST_SKIP() << "NO GL CONTEXT (" << error << "): the off-screen test did not run";
  auto renderer = CreateGlRenderer(&error);
  ASSERT_TRUE(renderer) << error;
  renderer->SetShowsFrames(false);
  World w;
  // Larger than the window in both directions, so a frame that took its size from the window
  // couldn't pass.
  w.SetScreen({300, 200});
  SceneObject& cam = w.CreateObject("Main");
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>().clearColor = vec4(1, 0, 0, 1);
  WorldHostEvents events(w);
  // For an ordinary window, pumping events also gives the world the window's size. Here it must
  // not, and the 300x200 set above has to survive.
  ASSERT_TRUE(window->PumpEvents(events));
  EXPECT_LT(window->DrawableSize().width, 64)
      << "the window that only carries the context is small";
  EXPECT_EQ(w.Screen().width, 300);
  EXPECT_EQ(w.Screen().height, 200);
  w.Frame(1.0f / 60);
  renderer->Render(w, w.System<UiSystem>().BuildDrawList());
  Pixels px;
  ASSERT_TRUE(renderer->ReadPixels(px.rgba, px.width, px.height));
  EXPECT_EQ(px.width, 300);
  EXPECT_EQ(px.height, 200);
  // Two opposite corners and the centre: a frame drawn only at the small window's size would leave
  // the far corner without the clear colour.
  for (const vec2 at : {vec2(0, 0), vec2(299, 199), vec2(150, 100)})
    EXPECT_EQ(std::vector<int>(px.At(at), px.At(at) + 3), (std::vector<int>{255, 0, 0}));
}

// Records the application's notifications as words in the order they arrive, so one comparison
// checks which came, how often and in what order.
struct AppEvents : Component {
  std::vector<std::string> seen;
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  void OnApplicationQuit() override { seen.push_back("quit"); }
};

// Draws four times, each with a new renderer on the same directory: from source, from the cache,
// from source again after the files are spoiled, and from the renewed cache. The pixels must stay
// the same, and the log line of each renderer tells where its programs came from.
TEST_F(Windowed, ProgramsComeFromTheCacheTheSecondTimeAndAFileTheDriverRefusesIsBuiltAgain) {
  std::string error;
  auto window = Window::Open({.width = 64, .height = 48, .hidden = true}, &error);
  if (!window)
    GTEST_SKIP() << "NO GL CONTEXT (" << error << "): the program cache test did not run";
  const std::filesystem::path dir = testing_support::FreshDir("idlechop-gl-programs-");
  std::vector<std::string> lines;
  // The sink holds a reference to lines, so it is removed before lines goes out of scope. It keeps
  // one kind of line, one for each renderer made.
  const int sink = log::AddSink([&lines](log::Level, std::string_view line) {
    if (line.find("GL programs read from") != std::string_view::npos) lines.emplace_back(line);
  });
  // A box in front of the camera, drawn by a renderer made with the cache.
  auto draw = [&] {
    // A new renderer each time, because one that lives on would already have its programs and
    // never ask the cache.
    auto renderer = CreateGlRenderer(&error, {.programCache = dir});
    EXPECT_TRUE(renderer) << error;
    if (!renderer) return std::vector<int>{};
    const Pixels px = DrawBox(*renderer, *window, vec4(0, 1, 0, 1), 1.0f, vec4(0, 0, 0, 1));
    return std::vector<int>(px.At({32, 24}), px.At({32, 24}) + 3);
  };
  const std::vector<int> built = draw();
  const std::vector<int> fromCache = draw();
  EXPECT_EQ(fromCache, built);
  // Every kept file framed as the cache writes it but holding bytes no driver reads.
  int replaced = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string file;
    {
      std::ifstream in(entry.path(), std::ios::binary);
      file.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first 28 bytes are the cache's header, the last four of them the checksum of the binary
    // that follows. There must be something after them to replace.
    ASSERT_GT(file.size(), 28u);
    // The same length as the real binary, so the length in the header stays true. With a matching
    // checksum as well, the cache accepts the file and it is left to the driver to refuse it.
    std::string junk(file.size() - 28, '\x5a');
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(junk.data()), static_cast<uInt>(junk.size())));
    // The checksum is stored lowest byte first: 0x11223344 is written as 44, 33, 22, 11 at offsets
    // 24 to 27.
    for (int i = 0; i < 4; ++i) file[24 + i] = static_cast<char>(crc >> (8 * i));
    std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << file.substr(0, 28) << junk;
    ++replaced;
  }
  EXPECT_GE(replaced, 2);
  const std::vector<int> refused = draw();
  EXPECT_EQ(refused, built) << "refused binaries are built from source";
  // The fourth draw shows that the rebuilt programs replaced the junk: its log line must equal
  // that of the second, which read from intact files.
  draw();
  log::RemoveSink(sink);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("render: 0 GL programs"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].find("render: 0 "), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("render: 0 GL programs"), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3], lines[1]) << "and kept again";
  EXPECT_EQ(built, (std::vector<int>{0, 255, 0}));
  std::filesystem::remove_all(dir);
}

// Fills `w` for `window`: a camera 5 units before the origin that clears to black, and a UI
// canvas whose first child, returned, is a panel over the whole screen (opaque white).
SceneObject& CoveredScene(World& w, const Window& window) {
  w.SetScreen(window.DrawableSize());
  SceneObject& camObj = w.CreateObject("Camera");
  camObj.SetTag("MainCamera");
  camObj.GetTransform().SetPosition({0, 0, -5});
  camObj.AddComponent<Camera>().clearColor = vec4(0, 0, 0, 1);
  SceneObject& root = w.CreateObject("UIRoot");
  root.AddComponent<UiRect>();
  root.AddComponent<Canvas>();
  SceneObject& cover = w.CreateObject("Cover", &root.GetTransform());
  auto& coverRt = cover.AddComponent<UiRect>();
  // Anchors at opposite corners stretch the panel with the canvas, and sizeDelta is then added to
  // that size: 0 fits exactly, a negative value leaves a border and a positive one reaches beyond
  // the screen.
  coverRt.anchorMin = vec2(0.0f);
  coverRt.anchorMax = vec2(1.0f);
  cover.AddComponent<Image>();
  return cover;
}

TEST_F(Windowed, APanelCoveringTheScreenOpaquelyHidesTheSceneWhichIsNotDrawnBelowIt) {
  std::string error;
  auto window =
      Window::Open({.title = "cover test", .width = 160, .height = 240, .hidden = true}, &error);
  if (!window) GTEST_SKIP() << "NO GL CONTEXT (" << error << "): the cover test did not run";
  auto renderer = CreateGlRenderer(&error);
  ASSERT_TRUE(renderer) << error;

  World w;
  SceneObject& cover = CoveredScene(w, *window);
  auto& coverRt = *cover.GetComponent<UiRect>();
  auto& image = *cover.GetComponent<Image>();
  // The box's texture counts its paintings: painted means the scene was drawn.
  int paintings = 0;
  auto boxMaterial = std::make_shared<Material>();
  boxMaterial->texture = Texture::WhenDrawn("counted", 2, 2, [&paintings](Texture& t) {
    ++paintings;
    t.rgba.assign(16, 255);
  });
  w.CreateObject("Box").AddComponent<MeshRenderer>().mesh = Box(vec3(1.0f), boxMaterial);
  // Drawn over the cover.
  SceneObject& badge = w.CreateObject("Badge", cover.GetTransform().Parent());
  // Created after the cover under the same parent, so it is drawn on top. It shows that hiding the
  // scene doesn't drop the UI that follows the cover.
  badge.AddComponent<UiRect>().sizeDelta = {20, 20};
  badge.AddComponent<Image>().color = vec4(0, 0, 1, 1);

  auto holed = std::make_shared<Texture>(Texture::Solid(8, 8, 0xffffffffu));
  // An alpha of 254 of 255 is the smallest possible gap. Treating it as opaque would drop a scene
  // that still shows through, so the test for opacity has to be exact. The coverage texture below
  // gets the same gap.
  holed->Pixel(7, 0)[3] = 254;  // one texel in the corner lets the scene through
  const SpritePtr solidSprite =
      Sprite::FromTexture(std::make_shared<Texture>(Texture::Solid(8, 8, 0xffffffffu)));
  const SpritePtr holedSprite = Sprite::FromTexture(holed);
  auto holedCoverage = std::make_shared<Texture>(Texture::Coverage(8, 8, 255));
  holedCoverage->Pixel(7, 7)[0] = 254;
  const SpritePtr coverageSprite =
      Sprite::FromTexture(std::make_shared<Texture>(Texture::Coverage(8, 8, 255)));
  const SpritePtr holedCoverageSprite = Sprite::FromTexture(holedCoverage);
  // One setting of the cover and, in hides, whether the scene below may be left out. The cover may
  // only count as hiding when colour, sprite, size and activity all allow it.
  struct Case {
    const char* what;
    vec4 color;
    SpritePtr sprite;
    vec2 inset;  // sizeDelta: negative leaves a border uncovered
    bool active;
    bool hides;
  };
  const Case cases[] = {
      {"an opaque colour over the whole screen", vec4(0, 1, 0, 1), nullptr, vec2(0), true, true},
      {"an opaque sprite over it", vec4(0, 1, 0, 1), solidSprite, vec2(0), true, true},
      {"larger than the screen", vec4(0, 1, 0, 1), nullptr, vec2(40), true, true},
      {"almost opaque", vec4(0, 1, 0, 0.99f), nullptr, vec2(0), true, false},
      {"a sprite with one translucent texel", vec4(0, 1, 0, 1), holedSprite, vec2(0), true, false},
      {"a full coverage sprite", vec4(0, 1, 0, 1), coverageSprite, vec2(0), true, true},
      {"a coverage sprite short of one texel", vec4(0, 1, 0, 1), holedCoverageSprite, vec2(0), true,
       false},
      {"a pixel short of the edge", vec4(0, 1, 0, 1), nullptr, vec2(-1, 0), true, false},
      {"inactive", vec4(0, 1, 0, 1), nullptr, vec2(0), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The texture was painted in the case before and wouldn't be painted again by itself. A new
    // paint function makes it due once more, so each case starts with a count of 0 and must end at
    // 1.
    paintings = 0;
    boxMaterial->texture->paint = [&paintings](Texture& t) {
      ++paintings;
      t.rgba.assign(16, 255);
    };
    image.color = c.color;
    image.sprite = c.sprite;
    coverRt.sizeDelta = c.inset;
    cover.SetActive(c.active);
    // A cover's first frames make the box's art ready, the next draws the scene once unseen
    // (see the next test); after that nothing is drawn below it.
    for (int f = 0; f < 4; ++f) {
      w.Frame(1.0f / 60);
      renderer->Render(w, w.System<UiSystem>().BuildDrawList());
    }
    EXPECT_EQ(paintings, 1) << "the box's art is painted, shown or not";
    // LastWork describes the fourth frame alone, by which time the making ready and the one unseen
    // draw are over.
    EXPECT_EQ(renderer->LastWork().sceneDrawn, !c.hides) << "the scene below was drawn";
    Pixels px;
    ASSERT_TRUE(renderer->ReadPixels(px.rgba, px.width, px.height));
    if (c.hides) {  // the cover, and the badge drawn after it
      // The point (10, 10) lies clear of the badge, which sits round the middle at (80, 120) and
      // is checked next.
      EXPECT_EQ(std::vector<int>(px.At({10, 10}), px.At({10, 10}) + 3),
                (std::vector<int>{0, 255, 0}));
      EXPECT_EQ(px.At({80, 120})[2], 255) << "the UI after the cover was not drawn";
    }
  }
}

// Follows the counters frame by frame: making a few pieces, one unseen draw once all are ready,
// nothing while covered, and a draw that makes nothing when the cover goes.
TEST_F(Windowed, UnderACoverTheSceneIsMadeReadyAFewPiecesAFrameSoThatTheFrameItLiftsMakesNothing) {
  std::string error;
  auto window =
      Window::Open({.title = "ready test", .width = 160, .height = 240, .hidden = true}, &error);
  if (!window) GTEST_SKIP() << "NO GL CONTEXT (" << error << "): the readiness test did not run";
  auto renderer = CreateGlRenderer(&error);
  ASSERT_TRUE(renderer) << error;
  World w;
  SceneObject& cover = CoveredScene(w, *window);
  cover.GetComponent<Image>()->color = vec4(0, 1, 0, 1);
  const auto frame = [&] {
    w.Frame(1.0f / 60);
    renderer->Render(w, w.System<UiSystem>().BuildDrawList());
    const RenderWork work = renderer->LastWork();
    // One piece is one mesh upload, one texture upload or one painting, so a textured box counts
    // three times. The second value tells whether the scene was drawn.
    return std::pair(work.meshesUploaded + work.texturesUploaded + work.texturesPainted,
                     work.sceneDrawn);
  };
  // This also gets the UI's own texture uploaded, so the counts that follow contain nothing but
  // the boxes' pieces.
  frame();  // the cover's first frame, before the scene below it exists
  // Eight boxes built under the cover (as a station is under its loading screen), each with a
  // mesh and a red texture painted when drawn of its own.
  for (int i = 0; i < 8; ++i) {
    auto material = std::make_shared<Material>();
    material->lit = false;
    material->texture = Texture::WhenDrawn("box" + std::to_string(i), 2, 2, [](Texture& t) {
      for (int p = 0; p < 4; ++p) t.rgba.insert(t.rgba.end(), {255, 0, 0, 255});
    });
    SceneObject& box = w.CreateObject("Box" + std::to_string(i));
    box.GetTransform().SetPosition({0.0f, 0.0f, 0.1f * static_cast<float>(i)});
    box.AddComponent<MeshRenderer>().mesh = Box(vec3(1.0f), material);
  }
  int made = 0, frames = 0;
  for (bool drawn = false; !drawn;) {
    // The limit turns a scene that never gets ready into a failure instead of an endless loop. At
    // 4 pieces a frame, 24 pieces need six frames, and the draw takes one more as it must make
    // nothing.
    ASSERT_LT(++frames, 20) << "the scene under the cover was never drawn";
    const auto [pieces, sceneDrawn] = frame();
    EXPECT_LE(pieces, 4) << "a covered frame makes a few pieces, not the whole scene";
    EXPECT_TRUE(!sceneDrawn || pieces == 0) << "drawn in a frame that made nothing";
    made += pieces;
    drawn = sceneDrawn;
  }
  EXPECT_EQ(made, 24) << "8 meshes uploaded, 8 textures painted and uploaded";
  EXPECT_GE(frames, 5);
  Pixels px;
  ASSERT_TRUE(renderer->ReadPixels(px.rgba, px.width, px.height));
  EXPECT_EQ(std::vector<int>(px.At({80, 120}), px.At({80, 120}) + 3), (std::vector<int>{0, 255, 0}))
      << "the cover's pixels, the scene drawn under them unseen";
  EXPECT_EQ(frame(), std::pair(0, false)) << "drawn once, then no more while covered";
  // All the cover's work is tested here: had a mesh or a texture been left over, the next frame
  // would have to make it and its count would not be 0.
  cover.SetActive(false);
  EXPECT_EQ(frame(), std::pair(0, true)) << "the frame the cover lifts draws what it holds";
  ASSERT_TRUE(renderer->ReadPixels(px.rgba, px.width, px.height));
  EXPECT_EQ(std::vector<int>(px.At({80, 120}), px.At({80, 120}) + 3),
            (std::vector<int>{255, 0, 0}));
}

TEST_F(Windowed, WindowEventsReachInputAndTheApplicationNotifications) {
  std::string error;
  auto window = Window::Open({.width = 360, .height = 640, .hidden = true}, &error);
  if (!window) GTEST_SKIP() << "NO WINDOW (" << error << "): the window event test did not run";
  World w;
  auto& events = w.CreateObject("App").AddComponent<AppEvents>();
  WorldHostEvents host(w);  // the window's events as a host's calls, applied to the world
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
  // Opening a window can queue events of its own. They are first collected into SDL's queue and
  // then thrown away, so that the list checked at the end holds only what is pushed here.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  // SDL counts y from the top, the world from the bottom: 640 - 140 = 500, the value checked
  // below.
  e.button.y = 140;
  push(e);
  // SDL_Event is a union, so it is cleared before each reuse; otherwise the mouse event's bytes
  // would remain in the key event's fields.
  e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  push(e);
  ASSERT_TRUE(window->PumpEvents(host));
  EXPECT_EQ(w.Screen().width, 360);
  // The pushed events show in Input after a frame, so this has to come between pumping them and
  // looking at the touches.
  w.Frame(1.0f / 60);
  const Input& in = w.System<Input>();
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.Touches()[0].fingerId, 0);               // the mouse is finger 0
  EXPECT_EQ(in.Touches()[0].position, vec2(100, 500));  // y up from the bottom
  EXPECT_TRUE(in.BackPressed());

  for (Uint8 we : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_LOST,
                   SDL_WINDOWEVENT_FOCUS_GAINED}) {
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = we;
    push(e);
  }
  e = {};
  e.type = SDL_QUIT;
  push(e);
  // The quit event turns the result to false, which tells the caller to stop. The notifications
  // have arrived by then without a further w.Frame, in the order pushed.
  EXPECT_FALSE(window->PumpEvents(host));
  EXPECT_EQ(events.seen, (std::vector<std::string>{"pause", "resume", "blur", "focus", "quit"}));
}

}  // namespace
}  // namespace engine
