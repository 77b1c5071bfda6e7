#pragma once

#include "commands/dispatcher.h"
#include "game/game_bridge.h"

namespace vantrel::game {

// log_config_ensure, log_config_restart_needed, latest_power_log, power_log_entry, read_log,
// read_loading_screen, deck_picks, selected_deck, feedback_logs.
void add_game_commands(commands::Dispatcher& dispatcher, GameBridge& bridge = game_bridge());

}  // namespace vantrel::game
