/*
 * Turns the data directory into a world's working UI in stages that depend on one another. The
 * library is filled first with sprites, sounds and texts, because reading and binding look names
 * up in it. A UiReader then parses the JSON into NodeSpecs, BuildNode makes scene objects of them
 * and collects the panels, and BindPanels connects each panel to its fields and children. BuildUi
 * does this for the whole game, while BuildPanel and BuildPanelFile build one tree against a
 * library filled beforehand. The art kit and prize pictures are static, so worlds share them.
 */
#include "content/ui/ui_scene.h"

#include "content/data_reader.h"
#include "content/ui/panel_types.h"
#include "content/ui/reward_ui.h"
#include "content/ui/ui_build.h"
#include "content/ui/ui_reader.h"
#include "content/ui/window_picture.h"
#include "engine/render/paint_ahead.h"
#include "game/economy/economy_texts.h"
#include "game/ui/binder.h"

namespace content::ui {

const art::UiKitAtlases& UiKit() {
  static const art::UiKitAtlases kit = art::DrawUiKit();
  return kit;
}

void LoadTexts(game::UiLibrary& library, const std::filesystem::path& file) {
  // Keys come from the raw JSON, but each value is read through its Node, so a value that is not
  // text fails as a DataError.
  const DataFile data = DataFile::Load(file);
  const Node root = data.Root();
  if (!root.Json().is_object()) root.Fail("expected an object of texts");
  for (const auto& [key, value] : root.Json().items()) library.SetText(key, root[key].String());
}

namespace {

void FillLibrary(game::UiLibrary& library, const Sounds& sounds,
                 const std::filesystem::path& dataDir) {
  for (const art::UiAtlas* atlas : {&UiKit().start, &UiKit().main})
    for (const engine::SpritePtr& s : atlas->sprites) library.AddSprite(s);
  // The layouts' reference size; a window shows one painted at its own (PaintAtWindowSize).
  library.AddSprite(art::SplashAtSize(720, 1280));
  // Painted once for the run, ahead after the first frame (a dialog shows them).
  static const std::vector<engine::SpritePtr> kPrizes = art::PrizePictures();
  for (const engine::SpritePtr& s : kPrizes) library.AddSprite(s);
  library.AddSound("chop", sounds.chop);
  library.AddSound("coin", sounds.coin);
  library.AddSound("panelOpen", sounds.panelOpen);
  library.AddSound("panelClose", sounds.panelClose);
  library.AddSound("wheelTick", sounds.wheelTick);
  library.AddSound("cardFlip", sounds.cardFlip);
  LoadTexts(library, dataDir / "texts.json");
}

// The economy's texts (the shortage and save-failure toasts) from the loaded texts.json.
void FillEconomyTexts(engine::World& world, const game::UiLibrary& library) {
  game::EconomyTexts& texts = game::EconomyTexts::Of(world);
  // The keys come from a fresh object because those in `texts` are overwritten below; filling the
  // same world again therefore still looks up keys, not the texts found last time.
  const game::EconomyTexts keys;  // each member holds its key
  const std::pair<std::string*, const std::string*> wanted[] = {
      {&texts.goldLess, &keys.goldLess},
      {&texts.diamondLess, &keys.diamondLess},
      {&texts.saveFailed, &keys.saveFailed}};
  for (const auto& [text, key] : wanted) {
    const std::string* found = library.FindText(*key);
    if (!found) throw DataError("texts.json: the economy needs the text \"" + *key + "\"");
    *text = *found;
  }
}

// Every panel's Bind, with all that is missing reported together.
void BindPanels(const std::vector<BuiltPanel>& panels, const game::UiLibrary& library,
                UiBuildReport& report) {
  // Faults are gathered over the whole loop and thrown once at the end, so one run shows every
  // missing name. Two faulty panels give "a.json: Top/Shop (UIShop): missing x, y | b.json:
  // UIMain: missing z"; the path is left out when it is empty.
  std::string errors;
  for (const BuiltPanel& p : panels) {
    game::Binder binder(p.panel->Owner(), p.spec->fields, library);
    p.panel->Bind(binder);
    if (auto* reward = dynamic_cast<game::UIReward*>(p.panel)) AddRewardPlay(*reward);
    // Finish comes after Bind, since only then has the panel asked for all its names.
    const std::vector<std::string> missing = binder.Finish();
    report.panels.push_back(p.panel->ClassName());
    if (missing.empty()) continue;
    const std::string where = p.spec->path.empty()
                                  ? p.panel->ClassName()
                                  : p.spec->path + " (" + p.panel->ClassName() + ")";
    std::string line = p.spec->file + ": " + where + ": missing ";
    for (std::size_t i = 0; i < missing.size(); ++i) line += (i ? ", " : "") + missing[i];
    errors += (errors.empty() ? "" : " | ") + line;
  }
  if (!errors.empty()) throw DataError(errors);
}

}  // namespace

UiBuildReport BuildUi(engine::World& world, engine::SceneObject& uiRoot, const Sounds& sounds,
                      const std::filesystem::path& dataDir) {
  game::UiLibrary& library = game::UiLibrary::Of(world);
  // Must come before the reader is used: templates and panel trees name sprites that have to be in
  // the library already.
  LoadUiLibrary(world, sounds, dataDir);
  // The start screen's atlas is all the first frame waits for; the main one is painted after it.
  world.System<engine::PaintAhead>().AddForFirstFrame(UiKit().start.texture);
  // Textures are painted in the order they are added, so the prizes queued below wait for the main
  // atlas.
  world.System<engine::PaintAhead>().Add(UiKit().main.texture);
  for (const char* prize : {"prize_gold", "prize_diamond"})
    if (const engine::SpritePtr s = library.FindSprite(prize))
      world.System<engine::PaintAhead>().Add(s->texture);
  UiReader reader(dataDir / "ui", library, &IsPanel);
  reader.LoadTemplates("templates");
  // Templates go into the library before any panel is built or bound.
  for (const auto& [name, spec] : reader.Templates()) library.AddTemplate(MakeTemplate(name, spec));
  // Kept in a local until the end of the function, because BindPanels still reads the fields, file
  // and path of these specs after the building is done.
  const std::vector<NodeSpec> roots = reader.LoadChildren("root");
  std::vector<BuiltPanel> panels;
  for (const NodeSpec& spec : roots)
    BuildNode(world, spec, &uiRoot.GetTransform(), &AddPanel, &panels);
  UiBuildReport report;
  // Binding waits until every root is built, so a fault in one tree is reported together with
  // those of the others.
  BindPanels(panels, library, report);
  // The splash fills the window: it is painted at the window's size, not stretched.
  PaintAtWindowSize(uiRoot, "splash", &art::SplashAtSize);
  report.files = reader.Files();
  return report;
}

void LoadUiLibrary(engine::World& world, const Sounds& sounds,
                   const std::filesystem::path& dataDir) {
  game::UiLibrary& library = game::UiLibrary::Of(world);
  // The texts must be loaded before FillEconomyTexts looks for its three keys, which throws if one
  // is absent.
  FillLibrary(library, sounds, dataDir);
  FillEconomyTexts(world, library);
  AddRewards(world, library);  // the templates name the reward cards' sprites
}

namespace {

game::UIBase& BuildPanelSpec(engine::World& world, engine::SceneObject& parent,
                             const NodeSpec& spec, const PanelFactory& factory) {
  game::UiLibrary& library = game::UiLibrary::Of(world);
  if (spec.panel.empty()) throw DataError(spec.file + ": the top level names no \"panel\"");
  std::vector<BuiltPanel> panels;
  BuildNode(world, spec, &parent.GetTransform(), factory, &panels);
  // The name was given but the factory produced no panel for it. With a caller's factory this is
  // where an unknown class is caught, as the reader then accepts any name.
  if (panels.empty()) throw DataError(spec.file + ": no panel class \"" + spec.panel + "\"");
  UiBuildReport report;
  BindPanels(panels, library, report);
  // The list is local, but the panel belongs to the built scene tree and outlives it. Nested
  // panels are bound too; the first one recorded is returned.
  return *panels.front().panel;
}

}  // namespace

game::UIBase& BuildPanel(
    engine::World& world, engine::SceneObject& parent, std::string_view json, std::string fileName,
    const std::filesystem::path& dataDir,
    const std::function<game::UIBase*(std::string_view, engine::SceneObject&)>& addPanel) {
  // A caller's factory may know classes outside the game's table, so with one given every name
  // passes the reader.
  UiReader reader(dataDir / "ui", game::UiLibrary::Of(world),
                  [&](std::string_view name) { return IsPanel(name) || (addPanel != nullptr); });
  // Loaded for this reader's own use; unlike BuildUi, this does not add them to the world's
  // library.
  reader.LoadTemplates("templates");
  return BuildPanelSpec(world, parent, reader.ReadJson(json, std::move(fileName)),
                        addPanel ? PanelFactory(addPanel) : PanelFactory(&AddPanel));
}

game::UIBase& BuildPanelFile(engine::World& world, engine::SceneObject& parent,
                             std::string_view file, const std::filesystem::path& dataDir) {
  UiReader reader(dataDir / "ui", game::UiLibrary::Of(world), &IsPanel);
  reader.LoadTemplates("templates");
  return BuildPanelSpec(world, parent, reader.LoadNode(file), &AddPanel);
}

}  // namespace content::ui
