/*
 * Builds the services that use the real game search and program log.
 */
#include "memory/commands/memory_state.h"

#include "game/game_process.h"
#include "log/program_log.h"

namespace vantrel::memory {

MemoryServices game_services() {
  return MemoryServices{game::find_game_process, log::write_log};
}

}  // namespace vantrel::memory
