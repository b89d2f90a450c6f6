// The video probe of the JNI bridge's test (libidlechop_jni_probe.so): no screen asks for a
// video in a headless run, so this library makes the request itself. It builds the game's scene
// with the Java host attached exactly as the game's library does, asks for video "1" and
// reports whether the answer, sent from a Java thread of the host, granted on the game thread.

#include <chrono>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <jni.h>

#include "content/global_scene.h"
#include "engine/platform/host_jni.h"
#include "engine/scene/world.h"
#include "game/core/game.h"
#include "game/economy/player_component.h"
#include "game/host/sdk_manager.h"

namespace {

jstring VideoProbe(JNIEnv* env, jclass, jdouble seconds) {
  engine::World world;
  engine::AttachJniHost(world, "idlechop/host/GamePlayer");
  content::BuildGlobal(world);
  world.Frame(1.0f / 60.0f);  // the start-up sequence
  const std::thread::id gameThread = std::this_thread::get_id();
  int granted = 0;
  bool onGameThread = false;
  game::SDKManager::Instance()->ShowVideo("1", [&] {
    ++granted;
    onGameThread = std::this_thread::get_id() == gameThread;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (granted == 0 && std::chrono::steady_clock::now() < deadline) {
    world.Frame(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60.0f);  // room for a second, wrong grant
  const std::string report = fmt::format(
      "granted={} game_thread={} watch_ads={} variant={}", granted, onGameThread ? 1 : 0,
      game::PlayerComponent::Instance()->GetUserData().watchAdsNum, game::Game::Verssion());
  return env->NewStringUTF(report.c_str());
}

void SendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring arg) {
  engine::PostHostMessage(env, object, method, arg);
}

}  // namespace

// The probe's natives, registered as the game's library registers its own.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  engine::SetLoadedJavaVm(vm);
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  jclass check = env->FindClass("idlechop/host/HostCheck");
  jclass host = env->FindClass("idlechop/host/GameHost");
  if (!check || !host) return JNI_ERR;
  const JNINativeMethod probe[] = {{const_cast<char*>("videoProbe"),
                                    const_cast<char*>("(D)Ljava/lang/String;"),
                                    reinterpret_cast<void*>(VideoProbe)}};
  const JNINativeMethod send[] = {
      {const_cast<char*>("sendMessage"),
       const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
       reinterpret_cast<void*>(SendMessage)}};
  if (env->RegisterNatives(check, probe, 1) != JNI_OK ||
      env->RegisterNatives(host, send, 1) != JNI_OK)
    return JNI_ERR;
  return JNI_VERSION_1_6;
}
