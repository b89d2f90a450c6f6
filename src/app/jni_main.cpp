// The game as a shared library inside a Java host: idlechop.host.GameHost.runHeadless runs the
// headless loop on the calling Java thread with the Java host attached through JNI (the player
// class idlechop.host.GamePlayer and its static field "currentActivity"). The host's callbacks
// come back through GameHost.sendMessage (engine/platform/host_jni).

#include <exception>

#include <jni.h>

#include "app/options.h"
#include "engine/platform/host_jni.h"
#include "engine/platform/log.h"

extern "C" JNIEXPORT jint JNICALL Java_idlechop_host_GameHost_runHeadless(JNIEnv*, jclass,
                                                                          jdouble seconds,
                                                                          jboolean autoplay,
                                                                          jlong seed) {
  app::Options opt;
  opt.seconds = seconds > 0 ? seconds : 1;
  opt.autoplay = autoplay == JNI_TRUE;
  opt.seed = static_cast<std::uint64_t>(seed);
  opt.dataDir = app::DefaultDataDir();
  opt.prepareWorld = [](engine::World& world) {
    try {
      engine::AttachJniHost(world, "idlechop/host/GamePlayer");
    } catch (const std::exception& e) {
      engine::log::Error("no Java host: {}; the game runs without a host", e.what());
    }
  };
  try {
    return app::RunHeadless(opt);
  } catch (const std::exception& e) {
    engine::log::Error("the game stopped: {}", e.what());
    return 1;
  }
}
