#include "content/global_scene.h"

#include <memory>

#include "content/data_reader.h"
#include "content/play_field.h"
#include "content/sounds.h"
#include "content/super_shop_data.h"
#include "content/ui/ui_scene.h"
#include "content/ui_queries.h"
#include "engine/audio/audio.h"
#include "engine/platform/log.h"
#include "engine/ui/ui.h"
#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/object_pool.h"
#include "game/core/scene_extensions.h"
#include "game/core/task_component.h"
#include "game/economy/player_component.h"
#include "game/game_main.h"
#include "game/host/sdk_manager.h"
#include "game/play/game_scene.h"
#include "game/play/player_input.h"
#include "game/ui/ui_manager.h"

namespace content {
namespace {

engine::TemplatePtr AudioPlayerTemplate() {
  auto t = std::make_shared<engine::Template>();
  t->name = "AudioPlayer";
  t->build = [](engine::SceneObject& root) { root.AddComponent<engine::AudioSource>(); };
  return t;
}

void AddAudio(engine::World& world, engine::SceneObject& global, game::AudioComponent& audio,
              const Sounds& sounds) {
  engine::SceneObject& holder = world.CreateObject("Audio", &global.GetTransform());
  auto& effects = holder.AddComponent<engine::AudioSource>();
  auto& music = holder.AddComponent<engine::AudioSource>();
  music.clip = sounds.music;
  music.loop = true;
  music.playOnAwake = true;
  audio.audioEffectSource = effects;
  audio.musicSource = music;
  audio.openClip = sounds.panelOpen;
  audio.closeClip = sounds.panelClose;
  audio.audioTemplate = AudioPlayerTemplate();
}

/// The host bridge, with the diamond offers that paid orders deliver. Without the offers the
/// game still runs; an order then names no offer and is not confirmed to the host.
void AddHostBridge(engine::SceneObject& global) {
  auto& sdk = global.AddComponent<game::SDKManager>();
  try {
    sdk.diamondOffers = LoadDiamondOffers(DataDir() / "super_shop.json");
  } catch (const DataError& e) {
    engine::log::Error("{}; paid orders cannot be delivered", e.what());
  }
}

/// The super shop's gold offers and night-manager price (a broken file stops the game like
/// any other scene data).
void AddSuperShopOffers(engine::SceneObject& uiRoot) {
  auto* shop = game::SceneExtensions::FindInChild<game::UISuperShop>(&uiRoot, "UISuperShop");
  if (!shop) return;
  SuperShopScene data = LoadSuperShop(DataDir() / "super_shop.json");
  shop->goldOffers = std::move(data.goldOffers);
  shop->nightPrice = data.nightPrice;
}

}  // namespace

engine::SceneObject& BuildGlobal(engine::World& world) {
  // The build (and the components woken by it) sees this world, whichever other worlds exist.
  engine::World::CurrentScope current(world);
  engine::World::BuildScope scope(world);
  engine::SceneObject& global = world.CreateObject("Global");
  global.MarkSurvivesSceneLoads();
  // The order of the core components is their creation order.
  global.AddComponent<game::GameMain>();
  AddHostBridge(global);
  global.AddComponent<game::PlayerComponent>();
  global.AddComponent<game::TaskComponent>();
  global.AddComponent<game::EventComponent>();
  global.AddComponent<game::UIManager>();
  global.AddComponent<game::GameScene>();
  global.AddComponent<game::PlayerInput>();
  global.AddComponent<game::ObjectPool>();
  auto& audio = global.AddComponent<game::AudioComponent>();
  // The panel root is the root canvas: the panels below it are laid out on the reference canvas.
  engine::SceneObject& uiRoot = world.CreateObject("UIRoot", &global.GetTransform());
  uiRoot.AddComponent<engine::UiRect>();
  uiRoot.AddComponent<engine::Canvas>();
  InstallUiQueries(world);
  const Sounds sounds = MakeSounds();
  AddAudio(world, global, audio, sounds);
  ui::BuildUi(world, uiRoot, sounds, DataDir());
  AddSuperShopOffers(uiRoot);
  BuildPlayField(world, global, sounds);
  return global;
}

}  // namespace content
