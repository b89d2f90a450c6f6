#pragma once
// Embedding: the game driven by a host that owns the loop and the surface, the way native games
// run inside an Android activity. The host creates the game, tells it when its surface (a GL
// context it made current) comes, changes and goes, asks for a frame at its own frame time,
// passes touches, the back key, pause / resume / focus and low memory, and destroys the game.
// The desktop window and the headless run are two more such hosts: they go through the same
// create / frame / destroy path, so every windowed run exercises what a phone's host does.
//
// Threads: every call comes from one thread, the host's GL thread (surface and frame calls
// need the surface's context current on it). Host callbacks into the game (the host bridge's
// mailbox) may come from any thread, as before.
//
// One game per process: the host's entry points (the C face, the JNI mailbox), the log and the
// font and data paths are the process's, and what still finds its world through the
// process-wide current world (the simulated player, the game's forwards kept for it) would read
// the other game's state. A second create while one game lives is refused with a clear error;
// destroying the game releases the process (nothing of the game is left running: its world,
// renderer and log sink are gone).
//
// The surface: in this mode the renderer draws into the host's current context (desktop GL 3.3
// or GLES 3.0) and never opens a window. A surface that is destroyed takes the renderer's GPU
// objects with it while its context is still current; the next surface gets a new renderer,
// which uploads the game's textures and meshes again: the game itself goes on unchanged.

#include <cstddef>
#include <cstdint>

#ifdef __cplusplus
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/host_events.h"
#include "engine/scene/world.h"

namespace engine {

class Renderer;

/// What the program embeds: how its game is built into a fresh world and what it adds around
/// each frame. Build runs inside Embedding::Create.
class EmbeddedGame {
 public:
  virtual ~EmbeddedGame() = default;
  /// Builds the game into `world` (scene, record store, host bridge). False, with `error`
  /// set, when the game cannot start (bad data, an unusable store): the create is refused.
  virtual bool Build(World& world, std::string* error) = 0;
  /// Just before each frame's step (a simulated player's taps).
  virtual void BeforeFrame(World& /*world*/) {}
  /// Whether the game asked the host to end it (a host activity's "quit").
  virtual bool QuitRequested(World& /*world*/) { return false; }
  /// After the quit notification, before the world ends (a last report).
  virtual void Ending(World& /*world*/) {}
};

struct EmbedSettings {
  /// The host's files directory: the settings store and the log file live there.
  std::filesystem::path dataDir;
  /// Where the game's data files are read (empty: the program's default).
  std::filesystem::path dataFilesDir;
  /// Reads a data file by its name below that directory ("ui/UIMain.json"): its bytes, or
  /// nothing when it does not exist. Empty: the files are read from the directory. A phone's
  /// host reads its APK's assets here.
  std::function<std::optional<std::string>(const std::string& name)> dataReader;
  /// The texts' font file (empty: the desktop's fontconfig match).
  std::filesystem::path fontFile;
  /// Where the log's lines go besides the log file (empty: nowhere else). Called on the thread
  /// that logs.
  std::function<void(bool error, std::string_view line)> logSink;
  std::uint64_t seed = 1;
  /// Where linked GL programs are kept between starts (empty: nothing kept).
  std::filesystem::path programCache;
  /// Above 0: every frame steps exactly this long whatever the host's time (headless runs,
  /// screenshots), so that a run with a seed is repeatable.
  float fixedStep = 0;
};

/// The game and its world, driven through the host's calls; a HostEvents, so that a desktop
/// window's events reach it as a phone's do.
class Embedding : public HostEvents {
 public:
  /// The longest frame step: a host that stalls (a debugger, a slow surface) gets no jump.
  static constexpr float kMaxStep = 0.1f;

  /// Claims the process's one game and builds it. Null, with `error` set, when a game already
  /// runs in the process or the build fails (the claim is then released). The caller tells
  /// the reason where its user sees it.
  static std::unique_ptr<Embedding> Create(std::unique_ptr<EmbeddedGame> game,
                                           const EmbedSettings& settings, std::string* error);
  /// The end of the game: the quit notification (the record is saved), the world and the
  /// renderer end, the process's claim is released.
  ~Embedding() override;
  Embedding(const Embedding&) = delete;
  Embedding& operator=(const Embedding&) = delete;

  /// The host's GL context is current on this thread: the renderer is made for it. False, with
  /// `error` set, when it cannot draw there (the game goes on without drawing).
  bool SurfaceCreated(std::string* error = nullptr);
  /// The surface's size in pixels and its density (pixels per density-independent pixel).
  void SurfaceChanged(int width, int height, float density) override;
  /// The surface goes (its context still current): the renderer and its GPU objects end.
  void SurfaceDestroyed();
  bool HasSurface() const { return renderer_ != nullptr; }

  /// One frame at the host's frame time in seconds: Step, then Draw unless the game ended.
  /// False once the game has ended (the host should destroy it).
  bool Frame(double hostSeconds);
  /// The frame's step: the time since the previous frame (the first, and the first after a
  /// resume, steps 1/60 s; at most kMaxStep). False once the game has ended.
  bool Step(double hostSeconds);
  /// Draws the last stepped state when a surface exists: the UI's draw list, handed to the
  /// renderer. `uiBuilt`, when given, runs between the two (frame statistics).
  void Draw(const std::function<void()>& uiBuilt = {});

  void Pause() override;
  /// The time away is not one long frame: the next frame steps 1/60 s.
  void Resume() override;
  void Focus(bool focused) override;
  /// A touch in surface pixels, origin at the top left (as a phone's touch events give it).
  void Touch(int pointerId, TouchAction action, float x, float y) override;
  void Hover(float x, float y) override;
  void Back() override;
  /// The host is low on memory: the renderer lets go of its GPU copies of meshes and textures,
  /// made again with the same pixels when next drawn.
  void LowMemory();
  /// The host ends the game now (a closed window): the quit notification is sent once.
  void Quit() override;
  bool Ended() const { return !events_ || events_->Ended(); }

  World& GetWorld() { return *world_; }
  Renderer* GetRenderer() { return renderer_.get(); }
  float Density() const { return events_->Density(); }

 private:
  Embedding() = default;

  std::unique_ptr<EmbeddedGame> game_;
  EmbedSettings settings_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Renderer> renderer_;
  int logSink_ = -1;
  bool built_ = false;
  std::unique_ptr<WorldHostEvents> events_;  // the host's calls applied to the world
  double lastHostSeconds_ = -1;              // below 0: the next frame steps 1/60 s
};

}  // namespace engine

extern "C" {
#endif

// The C face of the embedding, for a host written in C or reached through JNI: one game per
// process (see above). Every call but idlechop_create does nothing without a game.

/// A host's log sink: `error` is 1 for an error line, 0 otherwise; `line` is UTF-8.
typedef void (*idlechop_log_sink)(void* user, int error, const char* line);
/// Where a data reader hands a file's bytes (it may call it several times, in order).
typedef void (*idlechop_bytes)(void* context, const char* bytes, size_t size);
/// A host's reader of the game's data files by name ("ui/UIMain.json"): hands the bytes to
/// `put` and returns 0, or returns -1 when there is no such file.
typedef int (*idlechop_data_reader)(void* user, const char* name, idlechop_bytes put,
                                    void* context);

/// Builds the game that the program linking the engine names (SetEmbeddedGameFactory): its
/// record in `data_dir` (the host's files directory), its data files read by `reader` when
/// given, else from `data_files_dir` (null: the program's default), its texts' font from
/// `font_file` (null: the desktop's fontconfig match), its log lines also to `sink`. 0 when
/// created; otherwise -1, with the reason in `error` (at most `error_size` bytes, terminated).
int idlechop_create(const char* data_dir, const char* data_files_dir, idlechop_data_reader reader,
                    void* reader_user, const char* font_file, idlechop_log_sink sink,
                    void* sink_user, char* error, size_t error_size);
int idlechop_surface_created(char* error, size_t error_size);
void idlechop_surface_changed(int width, int height, float density);
void idlechop_surface_destroyed(void);
/// 1 while the game runs, 0 once it has ended (the host should destroy it).
int idlechop_frame(double host_seconds);
void idlechop_pause(void);
void idlechop_resume(void);
void idlechop_focus(int focused);
/// `action`: 0 down, 1 move, 2 up; surface pixels from the top left.
void idlechop_touch(int pointer_id, int action, float x, float y);
void idlechop_back(void);
void idlechop_low_memory(void);
void idlechop_destroy(void);

#ifdef __cplusplus
}  // extern "C"

namespace engine {
/// What idlechop_create builds: set by the program that embeds the engine (its JNI face, a C
/// host's glue) before the host's first create; it may fill in settings (a seed).
void SetEmbeddedGameFactory(
    std::function<std::unique_ptr<EmbeddedGame>(EmbedSettings& settings)> factory);
}  // namespace engine
#endif
