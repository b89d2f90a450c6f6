// The game as a shared library inside a Java host (libidlechop_jni.so): the JNI face of the
// embedding (engine/platform/embed.h) and of the host bridge. Its natives are registered with
// RegisterNatives on idlechop.host.GameHost when the library loads; JNI_OnLoad is the only symbol
// the library exports.
//
// The host drives the game as an Android activity drives a native game: create on its GL
// thread, surfaceCreated / surfaceChanged / surfaceDestroyed with its EGL context current,
// frame(hostSeconds) at its display's rate, touch, back, pause / resume / focus, lowMemory, and
// destroy; sendMessage (the host's callbacks) from any Java thread. runHeadless runs a whole
// headless game through the same path on the calling thread.

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <jni.h>

#include "app/options.h"
#include "content/data_reader.h"
#include "content/global_scene.h"
#include "engine/platform/embed.h"
#include "engine/platform/host_jni.h"
#include "engine/platform/log.h"
#include "game/economy/player_component.h"
#include "game/economy/record_store.h"

namespace {

constexpr const char* kPlayerClass = "idlechop/host/GamePlayer";
constexpr const char* kGameHostClass = "idlechop/host/GameHost";

/// The game a Java host embeds: its record in the host's files directory, its data files from
/// the directory the host names (the program's default when none), the Java host attached.
class JavaHostGame : public engine::EmbeddedGame {
 public:
  JavaHostGame(const engine::EmbedSettings& settings, std::string activityType)
      : dataDir_(settings.dataDir),
        dataFiles_(settings.dataFilesDir),
        reader_(settings.dataReader),
        activityType_(std::move(activityType)) {}
  /// The log file closes with the game.
  ~JavaHostGame() override { engine::log::SetFile({}); }

  bool Build(engine::World& world, std::string* error) override {
    if (!app::PrepareDataDir(dataDir_)) {
      *error = "cannot use the data directory " + dataDir_.string();
      return false;
    }
    auto store = app::OpenRecordStore(dataDir_, error);
    if (!store) return false;
    if (!dataFiles_.empty()) content::SetDataDir(world, dataFiles_);
    if (reader_) content::SetDataReader(world, reader_);
    try {
      engine::AttachJniHost(world, kPlayerClass, activityType_);
    } catch (const std::exception& e) {
      engine::log::Error("no Java host: {}; the game runs without a host", e.what());
    }
    try {
      content::BuildGlobal(world);
    } catch (const content::DataError& e) {
      *error = std::string("bad data: ") + e.what();
      return false;
    }
    game::PlayerComponent::Instance()->SetRecordStore(std::move(store));
    return true;
  }

 private:
  std::filesystem::path dataDir_, dataFiles_;
  content::DataFileReader reader_;
  std::string activityType_;
};

/// The host's reader of the data files, a Java object with `byte[] read(String name)` (null:
/// no such file), called on the thread that loads (the host's GL thread, a Java thread).
class JavaDataReader {
 public:
  JavaDataReader(JNIEnv* env, jobject reader) : reader_(env->NewGlobalRef(reader)) {
    jclass cls = env->GetObjectClass(reader);
    method_ = env->GetMethodID(cls, "read", "(Ljava/lang/String;)[B");
    env->DeleteLocalRef(cls);
    if (!method_) env->ExceptionClear();
  }
  ~JavaDataReader() {
    JavaVM* vm = engine::LoadedJavaVm();
    JNIEnv* env = nullptr;
    if (vm && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
      env->DeleteGlobalRef(reader_);
  }
  JavaDataReader(const JavaDataReader&) = delete;
  JavaDataReader& operator=(const JavaDataReader&) = delete;
  bool Usable() const { return method_ != nullptr; }

  static int Read(void* user, const char* name, idlechop_bytes put, void* context) {
    auto* self = static_cast<JavaDataReader*>(user);
    JavaVM* vm = engine::LoadedJavaVm();
    JNIEnv* env = nullptr;
    if (!vm || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
      engine::log::Error("data file {}: read on a thread the Java VM does not know", name);
      return -1;
    }
    jstring jname = engine::NewJavaString(env, name);
    auto bytes =
        static_cast<jbyteArray>(env->CallObjectMethod(self->reader_, self->method_, jname));
    env->DeleteLocalRef(jname);
    if (env->ExceptionCheck()) {
      env->ExceptionDescribe();  // the reader's own failure, on the host's stderr
      env->ExceptionClear();
      return -1;
    }
    if (!bytes) return -1;
    const jsize n = env->GetArrayLength(bytes);
    if (jbyte* data = env->GetByteArrayElements(bytes, nullptr)) {
      put(context, reinterpret_cast<const char*>(data), static_cast<size_t>(n));
      env->ReleaseByteArrayElements(bytes, data, JNI_ABORT);
    }
    env->DeleteLocalRef(bytes);
    return 0;
  }

 private:
  jobject reader_;
  jmethodID method_ = nullptr;
};

/// The host's log sink, a Java object with `void log(boolean error, String line)`. Lines logged
/// on the host's GL thread reach it at once; lines of other threads (the art painted ahead, a
/// host callback from a Java thread) wait for the GL thread's next call, so that no thread of
/// the game's is ever attached to the VM for logging.
class JavaLogSink {
 public:
  JavaLogSink(JNIEnv* env, jobject sink)
      : sink_(env->NewGlobalRef(sink)), thread_(std::this_thread::get_id()) {
    jclass cls = env->GetObjectClass(sink);
    method_ = env->GetMethodID(cls, "log", "(ZLjava/lang/String;)V");
    env->DeleteLocalRef(cls);
    if (!method_) env->ExceptionClear();
  }
  ~JavaLogSink() {
    if (JNIEnv* env = Env()) env->DeleteGlobalRef(sink_);
  }
  JavaLogSink(const JavaLogSink&) = delete;
  JavaLogSink& operator=(const JavaLogSink&) = delete;
  bool Usable() const { return method_ != nullptr; }

  static void Line(void* user, int error, const char* line) {
    static_cast<JavaLogSink*>(user)->Write(error != 0, line);
  }

  /// On the GL thread: hands over the lines other threads logged.
  void Flush() {
    JNIEnv* env = Env();
    if (!env || std::this_thread::get_id() != thread_) return;
    std::vector<std::pair<bool, std::string>> lines;
    {
      std::lock_guard lock(mutex_);
      lines.swap(queued_);
    }
    for (const auto& [error, line] : lines) Send(env, error, line);
  }

 private:
  static JNIEnv* Env() {
    JavaVM* vm = engine::LoadedJavaVm();
    JNIEnv* env = nullptr;
    if (!vm || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK)
      return nullptr;
    return env;
  }
  void Write(bool error, const char* line) {
    JNIEnv* env = std::this_thread::get_id() == thread_ ? Env() : nullptr;
    // A pending exception forbids calls into Java until it is handled: the line waits.
    if (env && !env->ExceptionCheck()) {
      Send(env, error, line);
      return;
    }
    std::lock_guard lock(mutex_);
    queued_.emplace_back(error, line);
  }
  void Send(JNIEnv* env, bool error, const std::string& line) {
    jstring text = engine::NewJavaString(env, line);
    env->CallVoidMethod(sink_, method_, error ? JNI_TRUE : JNI_FALSE, text);
    env->ExceptionClear();  // a sink that throws loses its line, never the game
    env->DeleteLocalRef(text);
  }

  jobject sink_;
  jmethodID method_ = nullptr;
  std::thread::id thread_;
  std::mutex mutex_;
  std::vector<std::pair<bool, std::string>> queued_;
};

/// The sink and the reader of the running game. Process-wide like the game they serve (one per
/// process); replaced only by a create that succeeded, ended by destroy.
struct SinkSlot {
  std::mutex mutex;
  std::unique_ptr<JavaLogSink> sink;
  std::unique_ptr<JavaDataReader> reader;
};
SinkSlot& Sink() {
  static SinkSlot* slot = new SinkSlot;  // never destroyed: Java threads may call during exit
  return *slot;
}

void FlushLog() {
  std::lock_guard lock(Sink().mutex);
  if (Sink().sink) Sink().sink->Flush();
}

jstring ErrorOrNull(JNIEnv* env, int code, const char* error) {
  return code == 0 ? nullptr : engine::NewJavaString(env, error);
}

// The natives of idlechop.host.GameHost.

void SendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring arg) {
  engine::PostHostMessage(env, object, method, arg);
}

jstring Create(JNIEnv* env, jclass, jstring dataDir, jstring dataFiles, jobject dataReader,
               jstring fontFile, jstring activityType, jobject logSink) {
  const std::string dir = engine::JavaString(env, dataDir).value_or("");
  const std::string files = engine::JavaString(env, dataFiles).value_or("");
  const std::string font = engine::JavaString(env, fontFile).value_or("");
  const std::string type = engine::JavaString(env, activityType).value_or("Ljava/lang/Object;");
  std::unique_ptr<JavaLogSink> sink;
  if (logSink) {
    sink = std::make_unique<JavaLogSink>(env, logSink);
    if (!sink->Usable())
      return engine::NewJavaString(env, "the log sink has no method void log(boolean, String)");
  }
  std::unique_ptr<JavaDataReader> reader;
  if (dataReader) {
    reader = std::make_unique<JavaDataReader>(env, dataReader);
    if (!reader->Usable())
      return engine::NewJavaString(env, "the data reader has no method byte[] read(String)");
  }
  engine::SetEmbeddedGameFactory([type](engine::EmbedSettings& settings) {
    settings.programCache = app::DefaultProgramCacheDir();
    return std::make_unique<JavaHostGame>(settings, type);
  });
  char error[512] = "";
  const int code = idlechop_create(
      dir.c_str(), files.c_str(), reader ? &JavaDataReader::Read : nullptr, reader.get(),
      font.c_str(), sink ? &JavaLogSink::Line : nullptr, sink.get(), error, sizeof error);
  if (code == 0) {
    std::lock_guard lock(Sink().mutex);
    Sink().sink = std::move(sink);
    Sink().reader = std::move(reader);
  }
  FlushLog();
  return ErrorOrNull(env, code, error);
}

jstring SurfaceCreated(JNIEnv* env, jclass) {
  char error[512] = "";
  const int code = idlechop_surface_created(error, sizeof error);
  FlushLog();
  return ErrorOrNull(env, code, error);
}

void SurfaceChanged(JNIEnv*, jclass, jint width, jint height, jfloat density) {
  idlechop_surface_changed(width, height, density);
}

void SurfaceDestroyed(JNIEnv*, jclass) { idlechop_surface_destroyed(); }

jboolean Frame(JNIEnv*, jclass, jdouble hostSeconds) {
  const int running = idlechop_frame(hostSeconds);
  FlushLog();
  return running ? JNI_TRUE : JNI_FALSE;
}

void Pause(JNIEnv*, jclass) { idlechop_pause(); }
void Resume(JNIEnv*, jclass) { idlechop_resume(); }
void Focus(JNIEnv*, jclass, jboolean focused) { idlechop_focus(focused == JNI_TRUE); }
void Touch(JNIEnv*, jclass, jint pointer, jint action, jfloat x, jfloat y) {
  idlechop_touch(pointer, action, x, y);
}
void Back(JNIEnv*, jclass) { idlechop_back(); }
void LowMemory(JNIEnv*, jclass) { idlechop_low_memory(); }

void Destroy(JNIEnv*, jclass) {
  idlechop_destroy();
  std::unique_ptr<JavaLogSink> sink;
  std::unique_ptr<JavaDataReader> reader;
  {
    std::lock_guard lock(Sink().mutex);
    if (Sink().sink) Sink().sink->Flush();
    sink = std::move(Sink().sink);
    reader = std::move(Sink().reader);
  }
}

jint RunHeadless(JNIEnv* env, jclass, jstring dataDir, jdouble seconds, jboolean autoplay,
                 jlong seed) {
  app::Options opt;
  opt.seconds = seconds > 0 ? seconds : 1;
  opt.autoplay = autoplay == JNI_TRUE;
  opt.seed = static_cast<std::uint64_t>(seed);
  opt.stopOnSignals = false;  // the host's process keeps its own handlers
  if (const auto dir = engine::JavaString(env, dataDir); dir && !dir->empty()) {
    opt.dataDir = *dir;
    opt.dataDirGiven = true;
  }
  opt.prepareWorld = [](engine::World& world) {
    try {
      engine::AttachJniHost(world, kPlayerClass);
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

#define IDLECHOP_NATIVE(name, signature, fn)                                           \
  JNINativeMethod {                                                                    \
    const_cast<char*>(name), const_cast<char*>(signature), reinterpret_cast<void*>(fn) \
  }

}  // namespace

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  engine::SetLoadedJavaVm(vm);
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  jclass host = env->FindClass(kGameHostClass);
  if (!host) return JNI_ERR;  // the NoClassDefFoundError stays pending for the loader to report
  const JNINativeMethod methods[] = {
      IDLECHOP_NATIVE("sendMessage", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                      SendMessage),
      IDLECHOP_NATIVE("create",
                      "(Ljava/lang/String;Ljava/lang/String;Lidlechop/host/GameHost$DataReader;"
                      "Ljava/lang/String;Ljava/lang/String;Lidlechop/host/GameHost$LogSink;)"
                      "Ljava/lang/String;",
                      Create),
      IDLECHOP_NATIVE("surfaceCreated", "()Ljava/lang/String;", SurfaceCreated),
      IDLECHOP_NATIVE("surfaceChanged", "(IIF)V", SurfaceChanged),
      IDLECHOP_NATIVE("surfaceDestroyed", "()V", SurfaceDestroyed),
      IDLECHOP_NATIVE("frame", "(D)Z", Frame),
      IDLECHOP_NATIVE("pause", "()V", Pause),
      IDLECHOP_NATIVE("resume", "()V", Resume),
      IDLECHOP_NATIVE("focus", "(Z)V", Focus),
      IDLECHOP_NATIVE("touch", "(IIFF)V", Touch),
      IDLECHOP_NATIVE("back", "()V", Back),
      IDLECHOP_NATIVE("lowMemory", "()V", LowMemory),
      IDLECHOP_NATIVE("destroy", "()V", Destroy),
      IDLECHOP_NATIVE("runHeadless", "(Ljava/lang/String;DZJ)I", RunHeadless),
  };
  const jint registered =
      env->RegisterNatives(host, methods, static_cast<jint>(std::size(methods)));
  env->DeleteLocalRef(host);
  return registered == JNI_OK ? JNI_VERSION_1_6 : JNI_ERR;
}
