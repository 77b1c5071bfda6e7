#pragma once

#include "commands/dispatcher.h"
#include "memory/commands/memory_state.h"

namespace vantrel::memory {

// The memory switch and the nine reading commands over one state. A reading command refuses while the
// switch is off, runs straight on the pool for blocking work, runs its worker once more when it fails, and
// logs a failure that the second run repeats unless it is the error logged last.
void add_memory_commands(commands::Dispatcher& dispatcher, MemoryState& state, MemoryServices services);

// The program's memory commands: its process-wide state, the game process search and the program log.
void add_memory_commands(commands::Dispatcher& dispatcher);

}  // namespace vantrel::memory
