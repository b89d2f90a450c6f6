#pragma once
// The whole scene as the game builds it (content::BuildGlobal over the shipped data), driven
// frame by frame at 1/60 s, with the record kept in memory.

#include <cmath>

#include <gtest/gtest.h>

#include "content/global_scene.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "game/economy/player_component.h"
#include "game/play/game_scene.h"
#include "game/play/knife_ctrl.h"
#include "game/play/player_input.h"
#include "game/play/player_scene.h"
#include "support/login.h"

namespace game::test {

class PlayField : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.0f / 60.0f;
  float sinceStation = 0;  // seconds the set-up ran after the frame that built the station

  void SetUp() override {
    engine::log::SetStderr(false);
    content::BuildGlobal(world);
    // Start-up runs; the login through the start screen sends the first "InitScene", which
    // builds the station, and the loading screen lifts.
    testing_support::LogIn(world, kStep, &sinceStation);
    ASSERT_NE(GameScene::Instance(), nullptr);
    ASSERT_TRUE(GameScene::Instance()->CurrentScene);
  }
  void TearDown() override { engine::log::SetStderr(true); }

  void Frame() { world.Frame(kStep); }
  void Run(float seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < frames; ++i) Frame();
  }
  /// Runs until `done` holds or `limit` seconds pass; returns the seconds it took (or -1).
  template <class F>
  float RunUntil(F done, float limit) {
    for (float t = 0; t <= limit; t += kStep) {
      if (done()) return t;
      Frame();
    }
    return -1;
  }

  PlayerScene& Station() { return *GameScene::Instance()->CurrentScene; }
  KnifeCtrl& Knife() { return *Station().Knife(); }
  engine::Transform& Holder() { return Station().curKnife->GetTransform(); }
  UserData& Record() { return PlayerComponent::Instance()->GetUserData(); }
  PlayerData& Scene() { return Record().Current(); }
  PlayerInput& Input() { return *PlayerInput::Instance(); }

  /// A finger goes down and up between two frames at a screen point.
  void Tap(engine::vec2 screen) {
    auto& in = world.System<engine::Input>();
    in.PointerDown(0, screen);
    in.PointerUp(0, screen);
  }
  /// The screen point of a world point through the main camera.
  engine::vec2 ScreenOf(engine::vec3 p) {
    return engine::vec2(engine::Camera::Main(world)->WorldToScreenPoint(p));
  }

  engine::World world{7};
};

}  // namespace game::test
