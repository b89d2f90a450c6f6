/*
 * Joins the game to a Java host through JNI, in both directions. Outward, a static field of the
 * player class yields the activity, whose methods are found by name and signature and then called;
 * a Java exception comes back as a HostError. Inward, a host message has its strings converted and
 * goes to the mailbox that AttachJniHost recorded. The VM must be stored before the rest is used,
 * since Env() throws without it.
 */
#include "engine/platform/host_jni.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/platform/log.h"

namespace engine {
namespace {

// The Java VM the library was loaded into: JNI gives a process one, set once by the library's
// JNI_OnLoad and read by every call.
std::atomic<JavaVM*> g_vm{nullptr};

/// Detaches, when its thread ends, a thread that Env() attached to the VM (a Java thread stays
/// the VM's own).
struct AttachedThread {
  bool attached = false;
  ~AttachedThread() {
    if (JavaVM* vm = g_vm.load(); attached && vm) vm->DetachCurrentThread();
  }
};
thread_local AttachedThread t_attached;

/// The mailbox of the running game; sendMessage posts to it. Process-wide: the host's static
/// native method carries no game, and a process runs one game (the embedding's claim).
struct Receiver {
  // Guards the mailbox pointer, which a Java thread may read while another thread attaches a new
  // game.
  std::mutex mutex;
  std::weak_ptr<HostMailbox> mailbox;
};
Receiver& CurrentReceiver() {
  static Receiver* r = new Receiver;  // lives for the process: Java threads may call late
  return *r;
}

/// The calling thread's JNI environment, attaching the thread to the VM when needed.
JNIEnv* Env() {
  // A JNI environment is valid only on its own thread, so it is asked for on each call and not
  // kept.
  JavaVM* vm = g_vm.load();
  if (!vm) throw HostError("no Java VM");
  JNIEnv* env = nullptr;
  const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (got == JNI_EDETACHED) {
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
      throw HostError("cannot attach the game thread to the Java VM");
    t_attached.attached = true;
  } else if (got != JNI_OK) {
    throw HostError("no JNI environment on this thread");
  }
  return env;
}

std::string Utf(JNIEnv* env, jstring s) { return JavaString(env, s).value_or(std::string()); }

/// A pending Java exception becomes a HostError with its text; the exception is cleared.
void ThrowIfException(JNIEnv* env, const std::string& what) {
  if (!env->ExceptionCheck()) return;
  jthrowable t = env->ExceptionOccurred();
  // Cleared before the lookups below, because JNI permits very few calls while an exception is
  // pending.
  env->ExceptionClear();
  std::string text = "a Java exception";
  if (t) {
    jclass cls = env->GetObjectClass(t);
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    if (toString) {
      auto s = static_cast<jstring>(env->CallObjectMethod(t, toString));
      // toString may throw as well; the generic text then stays, and the second exception is
      // cleared too.
      if (!env->ExceptionCheck()) text = Utf(env, s);
      env->ExceptionClear();
      env->DeleteLocalRef(s);
    } else {
      env->ExceptionClear();
    }
    env->DeleteLocalRef(cls);
    env->DeleteLocalRef(t);
  }
  throw HostError(what + ": " + text);
}

/// A global reference, released on the thread that ends its use (any thread can delete one).
class GlobalRef {
 public:
  // Takes a reference of its own; the local one remains the caller's to delete.
  GlobalRef(JNIEnv* env, jobject local) : ref_(env->NewGlobalRef(local)) {}
  ~GlobalRef() {
    JavaVM* vm = g_vm.load();
    if (!ref_ || !vm) return;
    JNIEnv* env = nullptr;
    // Asked for directly and not through Env(), which can throw: an exception leaving a destructor
    // would end the process.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
      env->DeleteGlobalRef(ref_);
  }
  // A copy would delete the same reference twice.
  GlobalRef(const GlobalRef&) = delete;
  GlobalRef& operator=(const GlobalRef&) = delete;
  jobject Get() const { return ref_; }

 private:
  jobject ref_;
};

class JniActivity : public HostActivity {
 public:
  JniActivity(JNIEnv* env, jobject activity) : activity_(env, activity) {}

  bool CallBool(std::string_view method) override {
    JNIEnv* env = Env();
    const jmethodID id = Method(env, method, "()Z");
    const jboolean answer = env->CallBooleanMethod(activity_.Get(), id);
    // Must come before the answer is used, which means nothing if the method threw.
    ThrowIfException(env, std::string(method));
    return answer == JNI_TRUE;
  }

  // The arguments' types decide which Java overload is called: an int followed by a string gives
  // the signature "(ILjava/lang/String;)V". The method must return void.
  void Call(std::string_view method, std::span<const HostArg> args) override {
    JNIEnv* env = Env();
    std::string signature = "(";
    std::vector<jvalue> values(args.size());
    std::vector<jobject> locals;
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (const int* v = std::get_if<int>(&args[i])) {
        signature += "I";
        values[i].i = *v;
      } else {
        signature += "Ljava/lang/String;";
        jstring s = NewJavaString(env, std::get<std::string>(args[i]));
        locals.push_back(s);
        values[i].l = s;
      }
    }
    signature += ")V";
    // Runs on a normal return and when the lookup or the call throws, so the strings' local
    // references do not pile up on a thread that stays in native code.
    struct Cleanup {
      JNIEnv* env;
      std::vector<jobject>& locals;
      ~Cleanup() {
        for (jobject o : locals) env->DeleteLocalRef(o);
      }
    } cleanup{env, locals};
    const jmethodID id = Method(env, method, signature.c_str());
    env->CallVoidMethodA(activity_.Get(), id, values.data());
    ThrowIfException(env, std::string(method));
  }

 private:
  jmethodID Method(JNIEnv* env, std::string_view method, const char* signature) {
    // The object's runtime class is searched, so methods that a subclass of the activity adds are
    // found as well.
    jclass cls = env->GetObjectClass(activity_.Get());
    const jmethodID id = env->GetMethodID(cls, std::string(method).c_str(), signature);
    env->DeleteLocalRef(cls);
    if (!id) ThrowIfException(env, std::string(method) + signature);
    if (!id) throw HostError("the host activity has no method " + std::string(method));
    return id;
  }

  GlobalRef activity_;
};

class JniPlayerClass : public HostPlayerClass {
 public:
  JniPlayerClass(JNIEnv* env, jclass cls, std::string fieldType)
      : class_(env, cls), fieldType_(std::move(fieldType)) {}

  std::shared_ptr<HostActivity> StaticActivity(std::string_view field) override {
    JNIEnv* env = Env();
    auto cls = static_cast<jclass>(class_.Get());
    // JNI matches the field's declared type exactly, so fieldType_ must be its full descriptor, in
    // the form "Lpackage/Class;".
    const jfieldID id = env->GetStaticFieldID(cls, std::string(field).c_str(), fieldType_.c_str());
    if (!id) ThrowIfException(env, "static field " + std::string(field) + " of type " + fieldType_);
    jobject activity = env->GetStaticObjectField(cls, id);
    ThrowIfException(env, "static field " + std::string(field));
    // A field that is still null is no error: the caller gets a null pointer, while a missing
    // field throws.
    if (!activity) return nullptr;
    auto out = std::make_shared<JniActivity>(env, activity);
    env->DeleteLocalRef(activity);
    return out;
  }

 private:
  GlobalRef class_;
  std::string fieldType_;
};

}  // namespace

JavaVM* LoadedJavaVm() { return g_vm.load(); }

void SetLoadedJavaVm(JavaVM* vm) { g_vm.store(vm); }

// Decodes UTF-8 by hand into UTF-16. JNI's NewStringUTF would expect modified UTF-8, which spells
// characters above U+FFFF differently.
jstring NewJavaString(JNIEnv* env, std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is 14, so 3; 0xF0 >> 3
    // is 30, so 4. A stray continuation byte such as 0x80 gives 0 and is refused below.
    const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t c = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    bool ok = len > 0 && i + len <= text.size();
    // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
    for (int k = 1; ok && k < len; ++k) {
      const auto n = static_cast<unsigned char>(text[i + k]);
      ok = (n & 0xC0) == 0x80;
      c = (c << 6) | (n & 0x3F);
    }
    // Only one byte is skipped after a bad sequence, so a valid character right behind it is still
    // read. A text cut off after E2 82 ends in two replacement characters.
    if (!ok || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(len);
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      // Split into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give 0xD83D and whose
      // lower ten give 0xDE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
  }
  // The length is passed explicitly, so a zero character inside the text does not end it.
  return env->NewString(reinterpret_cast<const jchar*>(out.data()), static_cast<jsize>(out.size()));
}

// A null string yields no value, which callers can tell apart from an empty one.
std::optional<std::string> JavaString(JNIEnv* env, jstring s) {
  if (!s) return std::nullopt;
  const jsize n = env->GetStringLength(s);
  const jchar* chars = env->GetStringChars(s, nullptr);
  // Characters that cannot be obtained count as an empty string, not as null.
  if (!chars) return std::string();
  std::string out;
  out.reserve(static_cast<std::size_t>(n));
  auto put = [&out](char32_t c) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  };
  for (jsize i = 0; i < n; ++i) {
    const char32_t u = chars[i];
    // A high surrogate is joined only with a low one directly after it: D83D DE00 gives 0x10000 +
    // 0xF400 + 0x200 = 0x1F600. The extra step of i then passes over the low half.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] < 0xE000) {
      put(0x10000 + ((u - 0xD800) << 10) + (chars[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      put(0xFFFD);  // a lone surrogate has no UTF-8 spelling
    } else {
      put(u);
    }
  }
  env->ReleaseStringChars(s, chars);
  return out;
}

void PostHostMessage(JNIEnv* env, jstring object, jstring method, jstring arg) {
  const std::optional<std::string> o = JavaString(env, object), m = JavaString(env, method);
  const std::optional<std::string> a = JavaString(env, arg);
  // Shown as the host sent them: null apart from "".
  auto shown = [](const std::optional<std::string>& s) {
    return s ? fmt::format("\"{}\"", log::Excerpt(*s)) : std::string("null");
  };
  if (!o || !m) {
    log::Error("host callback {}.{}({}) without an object or a method; dropped", shown(o), shown(m),
               shown(a));
    return;
  }
  std::shared_ptr<HostMailbox> mailbox;
  {
    // Held only while the weak pointer is made a shared one. That keeps the mailbox alive through
    // the post, which takes the mailbox's own lock after this one is released.
    std::lock_guard lock(CurrentReceiver().mutex);
    mailbox = CurrentReceiver().mailbox.lock();
  }
  if (!mailbox) {
    log::Error("host callback {}.{}({}) with no game running; dropped", log::Excerpt(*o),
               log::Excerpt(*m), shown(a));
    return;
  }
  if (!a) log::Info("host callback {}.{} with a null argument; delivered as \"\"", *o, *m);
  mailbox->Post(*o, *m, a.value_or(std::string()));
}

void AttachJniHost(World& world, const std::string& playerClass, const std::string& activityType) {
  JNIEnv* env = Env();
  // FindClass wants the name with slashes, not dots, and searches with the class loader of the
  // calling Java code, so the thread this runs on affects which classes it can find.
  jclass cls = env->FindClass(playerClass.c_str());
  if (!cls) ThrowIfException(env, "player class " + playerClass);
  world.System<HostChannel>().Attach(std::make_shared<JniPlayerClass>(env, cls, activityType));
  env->DeleteLocalRef(cls);
  // Weak: once the world's channel is gone, sendMessage finds no game.
  std::lock_guard lock(CurrentReceiver().mutex);
  // Replaces the mailbox of any earlier game, so host messages go to the world attached last.
  CurrentReceiver().mailbox = world.System<HostChannel>().Mailbox();
}

}  // namespace engine
