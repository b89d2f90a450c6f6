#pragma once
// The host transport over JNI, for a game that runs inside a Java host (an Android activity, or
// a JVM on the desktop in the tests).
//
// Calls: the player class's static field names the running activity; "isShowAdButton" and the
// like are its instance methods, looked up by name with the signature the arguments give
// (()Z for a switch, (I)V, (ILjava/lang/String;)V …). A Java exception raised by a host
// method is cleared and thrown as a HostError carrying the exception's text, so the caller logs
// it and goes on. Calls come from the game thread, which is attached to the VM when it is not
// already a Java thread.
//
// Callbacks: the host calls the static native idlechop.host.GameHost.sendMessage(object,
// method, arg) from any Java thread; the text is posted to the mailbox of the running game and
// delivered on the game thread. Without a running game the callback is logged and dropped.

#include <memory>
#include <string>

#include <jni.h>

#include "engine/platform/host.h"
#include "engine/scene/world.h"

namespace engine {

/// The VM the library was loaded into (set by JNI_OnLoad), or null.
JavaVM* LoadedJavaVm();

/// Attaches the Java host to `world`: the player class named `playerClass` (JNI form,
/// "idlechop/host/GamePlayer"), and makes `world` the receiver of sendMessage until it ends.
/// Must run on a Java thread whose class loader sees the player class (a native method's).
void AttachJniHost(World& world, const std::string& playerClass);

}  // namespace engine
