#pragma once
// The system clipboard's text, one per world (World::System<Clipboard>()). In a window the
// backend is SDL's clipboard (InstallSdlClipboard, after the window opened); headless runs and
// tests keep the text in memory, so they never touch the desktop's clipboard.

#include <functional>
#include <optional>
#include <string>

#include "engine/scene/world.h"

namespace engine {

class Clipboard : public WorldSystem {
 public:
  struct Backend {
    std::function<std::optional<std::string>()> get;  // nullopt: the clipboard cannot be read
    std::function<bool(const std::string&)> set;      // false: the text was not taken
  };

  explicit Clipboard(World&) {}
  /// The clipboard's text; nullopt when it cannot be read (empty text is a valid answer).
  std::optional<std::string> GetText() const;
  /// Replaces the clipboard's text; false when the backend refused it.
  bool SetText(const std::string& text);
  /// Uses `backend` from now on; an empty one returns to the in-memory text.
  void SetBackend(Backend backend) { backend_ = std::move(backend); }

 private:
  Backend backend_;
  std::string memory_;
};

/// SDL's clipboard as the world's backend (needs SDL's video, i.e. an open window).
void InstallSdlClipboard(World& world);

}  // namespace engine
