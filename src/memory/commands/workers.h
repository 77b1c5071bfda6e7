#pragma once

#include <optional>

#include "memory/commands/memory_state.h"
#include "memory/commands/results_json.h"

namespace vantrel::memory {

// What one run of a memory command's worker gives: the result, nullopt (JSON null: the data is not there
// yet) or an error text. Each opens the game and closes it before it returns, except the cover reader's
// connection, which stays in the state.
using WorkerResult = Result<std::optional<OrderedJson>>;

WorkerResult covers_worker(MemoryState& state, const MemoryServices& services);
WorkerResult leaderboard_hover_worker(MemoryState& state, const MemoryServices& services);
WorkerResult lobby_worker(const MemoryServices& services);
WorkerResult decks_worker(const MemoryServices& services);
WorkerResult collection_worker(const MemoryServices& services);
WorkerResult ranks_worker(const MemoryServices& services);
WorkerResult rating_worker(const MemoryServices& services);
WorkerResult account_worker(const MemoryServices& services);
WorkerResult probe_worker(const MemoryServices& services);

}  // namespace vantrel::memory
