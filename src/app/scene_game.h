#pragma once
// The program's game as the embedding builds it (engine/platform/embed.h), shared by the
// window, the screenshot and the headless run: the simulated host when asked, the scene from
// data/, the simulated player before each frame, the host's quit. Each run mode adds what is
// its own around the scene's build and before each frame.

#include <memory>
#include <optional>
#include <string>

#include "app/autoplay.h"
#include "app/options.h"
#include "app/sim_host.h"
#include "engine/platform/embed.h"

namespace app {

class SceneGame : public engine::EmbeddedGame {
 public:
  /// `badData` is set when the build fails on a data file (said on stderr, naming the file and
  /// the field): the caller adds nothing to that line. `interactive`: the simulated host shows
  /// its overlays (a window).
  SceneGame(const Options& opt, bool interactive, bool& badData)
      : opt_(opt), interactive_(interactive), badData_(badData) {}

  bool Build(engine::World& world, std::string* error) final;
  void BeforeFrame(engine::World& world) final;
  bool QuitRequested(engine::World& world) final;
  void Ending(engine::World& world) final;

 protected:
  /// Before the host and the scene (the world's devices, its clock).
  virtual void BeforeScene(engine::World& /*world*/) {}
  /// After the scene, before the first frame.
  virtual void AfterScene(engine::World& /*world*/) {}
  /// Before each frame, ahead of the simulated player.
  virtual void EachFrame(engine::World& /*world*/) {}

  const Options& opt_;

 private:
  bool interactive_;
  bool& badData_;
  std::shared_ptr<SimHost> host_;
  std::optional<Autoplay> autoplay_;
};

}  // namespace app
