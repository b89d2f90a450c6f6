#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context (vsync), and the bridge
// from its events to the world — touches and the back key into Input, the drawable size into
// World::Screen, minimise / focus / close into the pause, focus and quit notifications.
// Headless runs never create one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/host_events.h"
#include "engine/scene/world.h"

namespace engine {

struct WindowOptions {
  std::string title = "idlechop";
  int width = 720;  // portrait by default
  int height = 1280;
  bool hidden = false;  // tests and screenshots may run without showing it
  bool vsync = true;
  /// Frames are drawn off screen and read back, never shown (a screenshot): the window only
  /// carries the GL context. It is hidden and small, so that no window-sized buffers are made
  /// and cleared for it, and PumpEvents leaves World::Screen as the caller set it.
  bool offscreen = false;
};

class Window {
 public:
  /// Connects to the display ahead of Open, which then takes the connection over. A start-up
  /// calls it before it starts any other thread (it sets an environment variable for a
  /// moment): the game takes no text input, so X's input method starts with an empty compose
  /// table, sparing libX11 parsing the locale's compose file (half a megabyte, one getc at a
  /// time; about 20 ms of every start). A table the user names in XCOMPOSEFILE is kept. False
  /// when SDL's video is not available; Open then says why.
  static bool ConnectDisplay();
  /// Opens the window and makes its GL context current; null (and `error` set) when SDL's
  /// video or a GL 3.3 core context is not available.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error = nullptr);
  /// A modal error message box (over `parent` when given; works before any window exists).
  /// False when no display can show it; callers print the text elsewhere too.
  static bool ShowError(const std::string& title, const std::string& text,
                        const Window* parent = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Drains pending events into `events` as a phone's activity would send them: the drawable
  /// size first (not for an off-screen window), then mouse and fingers as touches in drawable
  /// pixels from the top left (the mouse is finger 0), Escape and the back key, minimise and
  /// restore as pause and resume, focus. Returns false once the window was asked to close
  /// (events.Quit() has then been called).
  bool PumpEvents(HostEvents& events);
  /// Shows the frame that was rendered.
  void Present();
  World::ScreenSize DrawableSize() const;
  /// Minimised windows draw nothing; the loop should idle instead.
  bool IsMinimized() const;

 private:
  Window();
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace engine
