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
// Callbacks: the host calls a static native (idlechop.host.GameHost.sendMessage(object, method,
// arg), registered by the library that embeds the game) from any Java thread; PostHostMessage
// posts the text to the mailbox of the running game, delivered on the game thread. Without a
// running game the callback is logged and dropped.
//
// Strings cross as UTF-16 both ways (JNI's "UTF" functions speak modified UTF-8, which spells
// characters beyond the BMP differently): an emoji arrives as UTF-8 and leaves as Java's own.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <jni.h>

#include "engine/platform/host.h"
#include "engine/scene/world.h"

namespace engine {

/// The VM the library was loaded into (set by the library's JNI_OnLoad), or null.
JavaVM* LoadedJavaVm();
void SetLoadedJavaVm(JavaVM* vm);

/// A Java string as UTF-8; nothing for null. A lone surrogate becomes U+FFFD.
std::optional<std::string> JavaString(JNIEnv* env, jstring s);
/// UTF-8 text as a Java string (a local reference); a malformed sequence becomes U+FFFD.
jstring NewJavaString(JNIEnv* env, std::string_view text);

/// A host callback from Java, posted to the running game. A null object or method is logged
/// and dropped; a null argument is logged and delivered as "".
void PostHostMessage(JNIEnv* env, jstring object, jstring method, jstring arg);

/// Attaches the Java host to `world`: the player class named `playerClass` (JNI form,
/// "idlechop/host/GamePlayer"), whose static field holding the running activity has the type
/// `activityType` (a JNI type signature), and makes `world` the receiver of host callbacks until
/// it ends. Must run on a Java thread whose class loader sees the player class (a native
/// method's).
void AttachJniHost(World& world, const std::string& playerClass,
                   const std::string& activityType = "Ljava/lang/Object;");

}  // namespace engine
