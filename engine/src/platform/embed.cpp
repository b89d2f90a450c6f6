#include "engine/platform/embed.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>

#include "engine/platform/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "ui/internal/font.h"

namespace engine {
namespace {

/// Whether the process's one game exists (see embed.h for why a process has one).
std::atomic<bool> gClaimed{false};

constexpr float kFirstStep = 1.0f / 60.0f;

}  // namespace

std::unique_ptr<Embedding> Embedding::Create(std::unique_ptr<EmbeddedGame> game,
                                             const EmbedSettings& settings, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  bool expected = false;
  if (!gClaimed.compare_exchange_strong(expected, true)) {
    *error = "a game is already running in this process (one game per process); refused";
    return nullptr;
  }
  std::unique_ptr<Embedding> e(new Embedding);
  e->game_ = std::move(game);
  e->settings_ = settings;
  if (settings.logSink)
    e->logSink_ = log::AddSink([sink = settings.logSink](log::Level level, std::string_view line) {
      sink(level == log::Level::kError, line);
    });
  if (!settings.fontFile.empty()) FontCache::SetFontPath(settings.fontFile.string());
  e->world_ = std::make_unique<World>(settings.seed);
  e->events_ = std::make_unique<WorldHostEvents>(*e->world_);
  if (!e->game_ || !e->game_->Build(*e->world_, error)) {
    if (error->empty()) *error = "the game cannot be built";
    return nullptr;  // the destructor takes down what was made and releases the claim
  }
  e->built_ = true;
  return e;
}

Embedding::~Embedding() {
  if (built_) {
    Quit();
    game_->Ending(*world_);
  }
  // The renderer outlives the world, which may hold references to it; with it go the GPU
  // objects (the host keeps its context current for the destroy).
  if (world_) world_->System<RenderSystem>().SetRenderer(nullptr);
  events_.reset();
  world_.reset();
  renderer_.reset();
  game_.reset();
  if (!settings_.fontFile.empty()) FontCache::SetFontPath({});
  if (logSink_ >= 0) log::RemoveSink(logSink_);
  gClaimed.store(false);  // only Create makes one, and only once it holds the claim
}

bool Embedding::SurfaceCreated(std::string* error) {
  std::string why;
  if (renderer_) SurfaceDestroyed();  // a host that skipped the destroy: start afresh
  renderer_ = CreateGlRenderer(&why, {.programCache = settings_.programCache});
  if (!renderer_) {
    log::Error("embedding: cannot draw on the host's surface: {}", why);
    if (error) *error = why;
    return false;
  }
  world_->System<RenderSystem>().SetRenderer(renderer_.get());
  return true;
}

void Embedding::SurfaceChanged(int width, int height, float density) {
  events_->SurfaceChanged(width, height, density);
}

void Embedding::SurfaceDestroyed() {
  world_->System<RenderSystem>().SetRenderer(nullptr);
  renderer_.reset();
}

bool Embedding::Step(double hostSeconds) {
  if (Ended()) return false;
  float dt = settings_.fixedStep;
  if (dt <= 0) {
    dt = lastHostSeconds_ < 0
             ? kFirstStep
             : std::clamp(static_cast<float>(hostSeconds - lastHostSeconds_), 0.0f, kMaxStep);
    lastHostSeconds_ = hostSeconds;
  }
  game_->BeforeFrame(*world_);
  world_->Frame(dt);
  if (game_->QuitRequested(*world_)) {
    log::Info("the host activity quits the game");
    Quit();
  }
  return !Ended();
}

bool Embedding::Frame(double hostSeconds) {
  if (!Step(hostSeconds)) return false;
  Draw();
  return true;
}

void Embedding::Draw(const std::function<void()>& uiBuilt) {
  if (!renderer_) return;
  // The frame hands the UI's draw list to the renderer (ui produces, render consumes).
  const UiDrawList& ui = world_->System<UiSystem>().BuildDrawList();
  if (uiBuilt) uiBuilt();
  renderer_->Render(*world_, ui);
}

void Embedding::Pause() { events_->Pause(); }

void Embedding::Resume() {
  if (events_->Paused()) lastHostSeconds_ = -1;
  events_->Resume();
}

void Embedding::Focus(bool focused) { events_->Focus(focused); }

void Embedding::Touch(int pointerId, TouchAction action, float x, float y) {
  events_->Touch(pointerId, action, x, y);
}

void Embedding::Hover(float x, float y) { events_->Hover(x, y); }

void Embedding::Back() { events_->Back(); }

void Embedding::LowMemory() {
  // The renderer's GPU copies of meshes and textures go: each is made again from its CPU
  // object when next drawn, with the same pixels. The game's own art is painted once and kept
  // (painting it again would cost more than it frees). The line tells a report from the field
  // why the system ended the process, if it does.
  if (renderer_) renderer_->ReleaseCaches();
  log::Info("the host is low on memory");
}

void Embedding::Quit() { events_->Quit(); }

// The C face. The process's one game and what builds it; guarded for hosts that create from
// several threads at once (the claim in Create decides which one gets the game).
namespace {

struct CFace {
  std::mutex mutex;
  std::function<std::unique_ptr<EmbeddedGame>(EmbedSettings&)> factory;
  std::unique_ptr<Embedding> game;
};
CFace& Face() {
  static CFace* face = new CFace;  // never destroyed: a host may call during the process's exit
  return *face;
}

void CopyError(const std::string& text, char* error, size_t size) {
  if (!error || size == 0) return;
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(error, text.data(), n);
  error[n] = '\0';
}

Embedding* Game() { return Face().game.get(); }

/// The game for a host call; null, with a line saying so, when the host calls out of order.
Embedding* GameFor(const char* call) {
  Embedding* g = Game();
  if (!g) log::Error("embedding: {} with no game (create comes first); ignored", call);
  return g;
}

}  // namespace

void SetEmbeddedGameFactory(
    std::function<std::unique_ptr<EmbeddedGame>(EmbedSettings& settings)> factory) {
  std::lock_guard lock(Face().mutex);
  Face().factory = std::move(factory);
}

}  // namespace engine

extern "C" {

int idlechop_create(const char* data_dir, const char* data_files_dir, idlechop_data_reader reader,
                    void* reader_user, const char* font_file, idlechop_log_sink sink,
                    void* sink_user, char* error, size_t error_size) {
  using namespace engine;
  CFace& face = Face();
  std::function<std::unique_ptr<EmbeddedGame>(EmbedSettings&)> factory;
  {
    std::lock_guard lock(face.mutex);
    factory = face.factory;
  }
  std::string why;
  if (!data_dir || !*data_dir) why = "no data directory given";
  if (why.empty() && !factory) why = "no game is linked into this library";
  if (!why.empty()) {
    CopyError(why, error, error_size);
    return -1;
  }
  EmbedSettings settings;
  settings.dataDir = data_dir;
  if (data_files_dir && *data_files_dir) settings.dataFilesDir = data_files_dir;
  if (font_file && *font_file) settings.fontFile = font_file;
  if (reader)
    settings.dataReader = [reader, reader_user](const std::string& name) {
      std::string bytes;
      auto put = [](void* context, const char* data, size_t size) {
        static_cast<std::string*>(context)->append(data, size);
      };
      return reader(reader_user, name.c_str(), put, &bytes) == 0
                 ? std::optional<std::string>(std::move(bytes))
                 : std::nullopt;
    };
  if (sink)
    settings.logSink = [sink, sink_user](bool isError, std::string_view line) {
      const std::string text(line);
      sink(sink_user, isError ? 1 : 0, text.c_str());
    };
  std::unique_ptr<Embedding> made;
  try {  // nothing thrown crosses into the host's C or Java frames
    made = Embedding::Create(factory(settings), settings, &why);
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!made) {
    log::Error("embedding: the game does not start: {}", why);
    CopyError(why, error, error_size);
    return -1;
  }
  std::lock_guard lock(face.mutex);
  face.game = std::move(made);
  return 0;
}

int idlechop_surface_created(char* error, size_t error_size) {
  engine::Embedding* g = engine::GameFor("surface created");
  if (!g) {
    engine::CopyError("no game: create comes first", error, error_size);
    return -1;
  }
  std::string why;
  if (g->SurfaceCreated(&why)) return 0;
  engine::CopyError(why, error, error_size);
  return -1;
}

void idlechop_surface_changed(int width, int height, float density) {
  if (engine::Embedding* g = engine::GameFor("surface changed"))
    g->SurfaceChanged(width, height, density);
}
void idlechop_surface_destroyed(void) {
  if (engine::Embedding* g = engine::GameFor("surface destroyed")) g->SurfaceDestroyed();
}
int idlechop_frame(double host_seconds) {
  engine::Embedding* g = engine::GameFor("frame");
  try {
    return g && g->Frame(host_seconds) ? 1 : 0;
  } catch (const std::exception& e) {  // the frame's own parts log theirs; this is the rest
    engine::log::Error("embedding: the frame failed: {}", e.what());
    return 1;
  }
}
void idlechop_pause(void) {
  if (engine::Embedding* g = engine::GameFor("pause")) g->Pause();
}
void idlechop_resume(void) {
  if (engine::Embedding* g = engine::GameFor("resume")) g->Resume();
}
void idlechop_focus(int focused) {
  if (engine::Embedding* g = engine::GameFor("focus")) g->Focus(focused != 0);
}
void idlechop_touch(int pointer_id, int action, float x, float y) {
  engine::Embedding* g = engine::GameFor("touch");
  if (!g) return;
  if (action < 0 || action > 2) {
    engine::log::Error("embedding: touch action {} (0 down, 1 move, 2 up); ignored", action);
    return;
  }
  g->Touch(pointer_id, static_cast<engine::TouchAction>(action), x, y);
}
void idlechop_back(void) {
  if (engine::Embedding* g = engine::GameFor("back")) g->Back();
}
void idlechop_low_memory(void) {
  if (engine::Embedding* g = engine::GameFor("low memory")) g->LowMemory();
}
void idlechop_destroy(void) {
  std::unique_ptr<engine::Embedding> ending;
  {
    std::lock_guard lock(engine::Face().mutex);
    ending = std::move(engine::Face().game);
  }
  if (!ending) engine::log::Info("embedding: destroy with no game; nothing to do");
  ending.reset();
}

}  // extern "C"
