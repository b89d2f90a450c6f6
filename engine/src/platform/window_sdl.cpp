// SDL2 backend of the desktop window: window and GL context creation, and translation of SDL
// events (mouse as finger 0, touch fingers from 1, Escape / AC Back as the back key, window
// events as pause, focus and quit). Its state lives in Window::State.

#include <cstdlib>
#include <unordered_map>

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#endif

#include <SDL.h>

#include "engine/platform/clipboard.h"
#include "engine/platform/log.h"
#include "engine/platform/window.h"

namespace engine {

struct Window::State {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool minimized = false;
  bool offscreen = false;  // the world's screen is not the window's
  bool mouseDown = false;
  std::unordered_map<SDL_FingerID, int> fingers;
  int nextFinger = 1;

  ~State() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Window coordinates to drawable pixels, both from the top left.
  vec2 ToSurface(float x, float y) const {
    int ww, wh, dw, dh;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    const float sx = ww > 0 ? static_cast<float>(dw) / ww : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(dh) / wh : 1.0f;
    return {x * sx, y * sy};
  }

  int Finger(SDL_FingerID id) {
    auto it = fingers.find(id);
    if (it != fingers.end()) return it->second;
    return fingers[id] = nextFinger++;
  }

  void HandleWindowEvent(const SDL_WindowEvent& e, HostEvents& events) {
    switch (e.event) {
      case SDL_WINDOWEVENT_MINIMIZED:
        if (!minimized) events.Pause();
        minimized = true;
        break;
      case SDL_WINDOWEVENT_RESTORED:
        if (minimized) events.Resume();
        minimized = false;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        events.Focus(true);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        events.Focus(false);
        break;
      default:
        break;
    }
  }

  void HandleFinger(const SDL_TouchFingerEvent& e, HostEvents& events) {
    int dw, dh;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    const float x = e.x * static_cast<float>(dw), y = e.y * static_cast<float>(dh);
    const int id = Finger(e.fingerId);
    if (e.type == SDL_FINGERDOWN) events.Touch(id, TouchAction::kDown, x, y);
    if (e.type == SDL_FINGERMOTION) events.Touch(id, TouchAction::kMove, x, y);
    if (e.type == SDL_FINGERUP) {
      events.Touch(id, TouchAction::kUp, x, y);
      fingers.erase(e.fingerId);
    }
  }
};

Window::Window() : s_(std::make_unique<State>()) {}
Window::~Window() = default;

bool Window::ShowError(const std::string& title, const std::string& text, const Window* parent) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(),
                                  parent ? parent->s_->window : nullptr) == 0;
}

namespace {
// Whether ConnectDisplay holds a reference to SDL's video not yet taken over by a window.
// Process-wide because SDL's video subsystem is: one display connection per process, counted
// by SDL itself; this only says whether that count includes ConnectDisplay's reference.
bool gDisplayConnected = false;

bool OnlyThread() {
#if __has_include(<sys/single_threaded.h>)
  return __libc_single_threaded;
#else
  return false;
#endif
}

/// SDL's video, asked to make GL contexts through EGL on X11 (SDL reads the choice when its
/// video starts; SDL_VIDEO_X11_FORCE_EGL in the environment still decides): the same driver and
/// the same pixels as GLX, without the throwaway window and context SDL's GLX path makes to
/// read GLX's extensions (about 15 ms of every start on software GL). Window::Open falls back
/// to GLX when EGL cannot make the context.
bool InitVideo() {
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}
}  // namespace

bool Window::ConnectDisplay() {
  if (gDisplayConnected) return true;
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  // The environment is only written while no other thread can read it.
  const bool emptyCompose =
      OnlyThread() && (!driver || SDL_strcmp(driver, "x11") == 0) && !std::getenv("XCOMPOSEFILE");
  if (emptyCompose) setenv("XCOMPOSEFILE", "/dev/null", 1);
  gDisplayConnected = InitVideo();
  if (emptyCompose) unsetenv("XCOMPOSEFILE");
  return gDisplayConnected;
}

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
  auto fail = [&](const char* what) -> std::unique_ptr<Window> {
    if (error) *error = std::string(what) + ": " + SDL_GetError();
    return nullptr;
  };
  // The window holds one reference to SDL's video, released when it closes: the one
  // ConnectDisplay made, or a new one.
  if (gDisplayConnected)
    gDisplayConnected = false;
  else if (!InitVideo())
    return fail("SDL video");
  std::unique_ptr<Window> w(new Window());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (o.hidden || o.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  constexpr int kOffscreenSide = 16;
  State& s = *w->s_;
  s.offscreen = o.offscreen;
  const char* what = nullptr;
  auto create = [&] {
    s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                o.offscreen ? kOffscreenSide : o.width,
                                o.offscreen ? kOffscreenSide : o.height, flags);
    if (!s.window) {
      what = "SDL window";
      return false;
    }
    if (!(s.context = SDL_GL_CreateContext(s.window))) {
      what = "OpenGL 3.3 core context";
      SDL_DestroyWindow(s.window);
      s.window = nullptr;
      return false;
    }
    return true;
  };
  bool made = create();
  if (!made && SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE) &&
      !SDL_getenv("SDL_VIDEO_X11_FORCE_EGL")) {
    log::Info("window: no GL context through EGL ({}); trying GLX", SDL_GetError());
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
    made = create();
  }
  if (!made) return fail(what);
  SDL_GL_MakeCurrent(s.window, s.context);
  if (o.vsync && SDL_GL_SetSwapInterval(1) != 0) log::Info("window: no vsync ({})", SDL_GetError());
  if (!o.vsync) SDL_GL_SetSwapInterval(0);
  return w;
}

World::ScreenSize Window::DrawableSize() const {
  int w, h;
  SDL_GL_GetDrawableSize(s_->window, &w, &h);
  return {w, h};
}

bool Window::IsMinimized() const { return s_->minimized; }

void Window::Present() { SDL_GL_SwapWindow(s_->window); }

bool Window::PumpEvents(HostEvents& events) {
  // The size first, so that the touches below are read against the surface they were made on.
  if (!s_->offscreen) {
    const World::ScreenSize size = DrawableSize();
    events.SurfaceChanged(size.width, size.height, 1.0f);
  }
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        s_->HandleWindowEvent(e.window, events);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        s_->mouseDown = down;
        const vec2 p =
            s_->ToSurface(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        events.Touch(0, down ? TouchAction::kDown : TouchAction::kUp, p.x, p.y);
        break;
      }
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        const vec2 p =
            s_->ToSurface(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        if (s_->mouseDown)
          events.Touch(0, TouchAction::kMove, p.x, p.y);
        else
          events.Hover(p.x, p.y);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        s_->HandleFinger(e.tfinger, events);
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat &&
            (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK))
          events.Back();
        break;
      default:
        break;
    }
  }
  if (!open) events.Quit();
  return open;
}

void InstallSdlClipboard(World& world) {
  Clipboard::Backend backend;
  backend.get = []() -> std::optional<std::string> {
    char* text = SDL_GetClipboardText();  // "" (not null) when empty or on failure
    if (!text) return std::nullopt;
    std::string out(text);
    SDL_free(text);
    return out;
  };
  backend.set = [](const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    log::Error("clipboard: {}", SDL_GetError());
    return false;
  };
  world.System<Clipboard>().SetBackend(std::move(backend));
}

}  // namespace engine
