#pragma once

#include <functional>
#include <optional>

#include "game/game_folder.h"
#include "game/log_config.h"
#include "game/saved_game_folder.h"
#include "platform/compositor.h"
#include "windows/compositing.h"

namespace vantrel::game {

// The state the game bridge keeps while the program runs.
struct GameBridge {
  explicit GameBridge(SavedGameFolder& saved,
                      GameFolderDiscovery::Clock clock = std::chrono::steady_clock::now)
      : discovery(saved, std::move(clock)) {}

  GameFolderDiscovery discovery;
  RestartFlag restart;
  // Whether the desktop composites windows, which the overlays need; nullopt when it cannot tell.
  std::function<std::optional<bool>()> compositing = platform::compositor_running;
  // The run's log line about it, shared with the start-up that holds windows back.
  windows::NoCompositingNotice* no_compositing = &windows::no_compositing_notice();
};

// The process-wide instance, over the remembered game folder of start-up.
GameBridge& game_bridge();

}  // namespace vantrel::game
