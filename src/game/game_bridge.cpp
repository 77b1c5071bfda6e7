/*
 * Builds the one shared GameBridge on first use, over the remembered game folder.
 */
#include "game/game_bridge.h"

namespace vantrel::game {

GameBridge& game_bridge() {
  static GameBridge bridge(saved_game_folder());
  return bridge;
}

}  // namespace vantrel::game
