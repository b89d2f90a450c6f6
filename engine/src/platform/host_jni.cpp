#include "engine/platform/host_jni.h"

#include <mutex>
#include <vector>

#include "engine/platform/log.h"

namespace engine {
namespace {

// The Java VM the library was loaded into: JNI gives a process one, set at load.
JavaVM* g_vm = nullptr;

/// The mailbox of the running game; sendMessage posts to it.
struct Receiver {
  std::mutex mutex;
  std::weak_ptr<HostMailbox> mailbox;
};
Receiver& CurrentReceiver() {
  static Receiver* r = new Receiver;  // lives for the process: Java threads may call late
  return *r;
}

/// The calling thread's JNI environment, attaching the thread to the VM when needed.
JNIEnv* Env() {
  if (!g_vm) throw HostError("no Java VM");
  JNIEnv* env = nullptr;
  const jint got = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (got == JNI_EDETACHED) {
    if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
      throw HostError("cannot attach the game thread to the Java VM");
  } else if (got != JNI_OK) {
    throw HostError("no JNI environment on this thread");
  }
  return env;
}

std::string Utf(JNIEnv* env, jstring s) {
  if (!s) return {};
  const char* chars = env->GetStringUTFChars(s, nullptr);
  std::string out = chars ? chars : "";
  if (chars) env->ReleaseStringUTFChars(s, chars);
  return out;
}

/// A pending Java exception becomes a HostError with its text; the exception is cleared.
void ThrowIfException(JNIEnv* env, const std::string& what) {
  if (!env->ExceptionCheck()) return;
  jthrowable t = env->ExceptionOccurred();
  env->ExceptionClear();
  std::string text = "a Java exception";
  if (t) {
    jclass cls = env->GetObjectClass(t);
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    if (toString) {
      auto s = static_cast<jstring>(env->CallObjectMethod(t, toString));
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
  GlobalRef(JNIEnv* env, jobject local) : ref_(env->NewGlobalRef(local)) {}
  ~GlobalRef() {
    if (!ref_ || !g_vm) return;
    JNIEnv* env = nullptr;
    if (g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
      env->DeleteGlobalRef(ref_);
  }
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
    ThrowIfException(env, std::string(method));
    return answer == JNI_TRUE;
  }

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
        jstring s = env->NewStringUTF(std::get<std::string>(args[i]).c_str());
        locals.push_back(s);
        values[i].l = s;
      }
    }
    signature += ")V";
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
  JniPlayerClass(JNIEnv* env, jclass cls) : class_(env, cls) {}

  std::shared_ptr<HostActivity> StaticActivity(std::string_view field) override {
    JNIEnv* env = Env();
    auto cls = static_cast<jclass>(class_.Get());
    const jfieldID id =
        env->GetStaticFieldID(cls, std::string(field).c_str(), "Ljava/lang/Object;");
    if (!id) ThrowIfException(env, "static field " + std::string(field));
    jobject activity = env->GetStaticObjectField(cls, id);
    ThrowIfException(env, "static field " + std::string(field));
    if (!activity) return nullptr;
    auto out = std::make_shared<JniActivity>(env, activity);
    env->DeleteLocalRef(activity);
    return out;
  }

 private:
  GlobalRef class_;
};

}  // namespace

JavaVM* LoadedJavaVm() { return g_vm; }

void AttachJniHost(World& world, const std::string& playerClass) {
  JNIEnv* env = Env();
  jclass cls = env->FindClass(playerClass.c_str());
  if (!cls) ThrowIfException(env, "player class " + playerClass);
  world.System<HostChannel>().Attach(std::make_shared<JniPlayerClass>(env, cls));
  env->DeleteLocalRef(cls);
  // Weak: once the world's channel is gone, sendMessage finds no game.
  std::lock_guard lock(CurrentReceiver().mutex);
  CurrentReceiver().mailbox = world.System<HostChannel>().Mailbox();
}

}  // namespace engine

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  engine::g_vm = vm;
  return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_idlechop_host_GameHost_sendMessage(JNIEnv* env, jclass, jstring object,
                                                               jstring method, jstring arg) {
  using namespace engine;
  std::string o = Utf(env, object), m = Utf(env, method), a = Utf(env, arg);
  std::shared_ptr<HostMailbox> mailbox;
  {
    std::lock_guard lock(CurrentReceiver().mutex);
    mailbox = CurrentReceiver().mailbox.lock();
  }
  if (!mailbox) {
    log::Error("host callback {}.{}(\"{}\") with no game running; dropped", o, m, a);
    return;
  }
  mailbox->Post(std::move(o), std::move(m), std::move(a));
}

}  // extern "C"
