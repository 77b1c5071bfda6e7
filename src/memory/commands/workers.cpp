/*
 * Runs each memory command's worker as a chain: find the game process, open it, open the
 * managed-runtime context and, for some workers, check the scene gate. It then runs one record
 * reader and converts the record with the matching results_json function. A missing stage (no
 * process, no context, a closed gate, no record) gives nullopt rather than an error. Two workers
 * keep data in MemoryState between calls. The covers worker keeps a built cover reader and
 * reconnects when a read fails, and the leaderboard hover worker caches a class address per
 * process id.
 */
#include "memory/commands/workers.h"

#include <fmt/format.h>

#include "memory/hearthstone/account.h"
#include "memory/hearthstone/battlegrounds.h"
#include "memory/hearthstone/collection.h"
#include "memory/hearthstone/net_cache.h"
#include "memory/hearthstone/scene.h"
#include "memory/mono/class_map.h"
#include "memory/mono/game_context.h"
#include "memory/process/process_reader.h"
#include "memory/try.h"

namespace vantrel::memory {

namespace {

// The shared nullopt result for "data not there yet".
const WorkerResult kNothing = std::optional<OrderedJson>{};

// The running game opened for reading; nullopt when it does not run.
Result<std::optional<ProcessReader>> open_game(const MemoryServices& services) {
  // A failed search is an error, a missing process is an empty optional, and a process that cannot
  // be opened is an error.
  VANTREL_TRY(pid, services.find_game());
  if (!pid) return std::optional<ProcessReader>{};
  VANTREL_TRY(reader, ProcessReader::open(*pid));
  return std::optional<ProcessReader>(std::move(reader));
}

// Runs `read` on the game's context; nothing while there is no game, no Mono or no game assembly.
template <class Read>
WorkerResult with_game_context(const MemoryServices& services, Read&& read) {
  VANTREL_TRY(game, open_game(services));
  if (!game) return kNothing;
  VANTREL_TRY(context, open_game_context(*game));
  if (!context) return kNothing;
  return read(*context);
}

// The same for data that is only read while the scene gate is open.
template <class Read>
WorkerResult behind_scene_gate(const MemoryServices& services, Read&& read) {
  // A failed scene read fails the worker; a closed gate gives nothing without running the reader.
  return with_game_context(services, [&read](GameContext& context) -> WorkerResult {
    VANTREL_TRY(scene, read_scene(context));
    if (!scene.gate) return kNothing;
    return read(context);
  });
}

// A reader's optional record as a worker result.
template <class T, class ToJson>
WorkerResult as_json(Result<std::optional<T>> record, ToJson&& to_json) {
  // The reader's error passes through; nullopt stays nullopt, and only a present record is
  // converted.
  if (!record) return record.error();
  if (!record.value()) return kNothing;
  return std::optional<OrderedJson>(to_json(*record.value()));
}

// Requires cover_mutex to be held, which covers_worker does. The cached reader is tried first;
// when it fails, the failure is logged and the reader is dropped, and a fresh one is built in the
// same call.
Result<std::optional<Covers>> read_covers_reconnecting(MemoryState& state, const MemoryServices& services) {
  if (state.cover_reader) {
    auto covers = read_covers(*state.cover_reader);
    if (covers) return std::optional<Covers>(covers.value());
    services.write_log(
        "memory", fmt::format("окна игры поверх стола: {} — подключаюсь к игре заново", covers.error().text));
    state.cover_reader.reset();
  }
  VANTREL_TRY(pid, services.find_game());
  if (!pid) return std::optional<Covers>{};
  VANTREL_TRY(process, ProcessReader::open(*pid));
  VANTREL_TRY(built, build_cover_reader(std::make_unique<ProcessReader>(std::move(process)), *pid));
  if (!built) return std::optional<Covers>{};
  VANTREL_TRY(covers, read_covers(*built));
  // The new reader is stored only after its first read succeeds, so a reader that cannot read is
  // never cached and the next call builds again.
  state.cover_reader = std::move(built);
  return std::optional<Covers>(covers);
}

// PlayerLeaderboardManager's class, looked up once per game process; nullopt without the game assembly.
Result<std::optional<Address>> leaderboard_class(MemoryState& state, MonoView& view, std::uint32_t pid) {
  {
    const std::scoped_lock lock(state.leaderboard_mutex);
    // A cached class counts only for the same pid, so a restarted game with a new pid gets a new
    // lookup.
    if (state.leaderboard_class && state.leaderboard_class->pid == pid)
      return std::optional<Address>(state.leaderboard_class->klass);
  }
  VANTREL_TRY(image, find_assembly(view, kGameAssembly));
  // A missing assembly caches nothing, so the next call looks it up again.
  if (!image) return std::optional<Address>{};
  VANTREL_TRY(klass, find_class(view, *image, "PlayerLeaderboardManager"));
  const std::scoped_lock lock(state.leaderboard_mutex);
  state.leaderboard_class = LeaderboardClass{pid, klass};
  return std::optional<Address>(klass);
}

}  // namespace

WorkerResult covers_worker(MemoryState& state, const MemoryServices& services) {
  // The lock is held for the whole read, so two cover reads never overlap and the cached reader is
  // not replaced during a read.
  const std::scoped_lock lock(state.cover_mutex);
  return as_json(read_covers_reconnecting(state, services), covers_json);
}

WorkerResult leaderboard_hover_worker(MemoryState& state, const MemoryServices& services) {
  // Opens the runtime view straight from the module list instead of the game context, because only
  // the cached class address is needed.
  VANTREL_TRY(game, open_game(services));
  if (!game) return kNothing;
  VANTREL_TRY(modules, game->list_modules());
  VANTREL_TRY(view, open_mono(*game, modules));
  if (!view) return kNothing;
  VANTREL_TRY(klass, leaderboard_class(state, *view, game->pid()));
  if (!klass) return kNothing;
  return as_json(read_hovered_hero(*view, *klass), [](const std::string& hero) { return OrderedJson(hero); });
}

WorkerResult lobby_worker(const MemoryServices& services) {
  return with_game_context(services,
                           [](GameContext& context) { return as_json(read_lobby(context), lobby_json); });
}

WorkerResult decks_worker(const MemoryServices& services) {
  return behind_scene_gate(services,
                           [](GameContext& context) { return as_json(read_decks(context), decks_json); });
}

WorkerResult collection_worker(const MemoryServices& services) {
  return behind_scene_gate(
      services, [](GameContext& context) { return as_json(read_collection(context), collection_json); });
}

WorkerResult ranks_worker(const MemoryServices& services) {
  return behind_scene_gate(services,
                           [](GameContext& context) { return as_json(read_ranks(context), ranks_json); });
}

WorkerResult rating_worker(const MemoryServices& services) {
  // Unlike the gated workers, this one answers even while the gate is closed: the scene mode with
  // null ratings.
  return with_game_context(services, [](GameContext& context) -> WorkerResult {
    VANTREL_TRY(scene, read_scene(context));
    std::optional<Rating> rating;
    if (scene.gate) {
      // With the gate open, a failed rating read fails the whole worker rather than giving null
      // ratings.
      VANTREL_TRY(read, read_rating(context));
      rating = read;
    }
    return std::optional<OrderedJson>(rating_json(scene, rating));
  });
}

WorkerResult account_worker(const MemoryServices& services) {
  return behind_scene_gate(services,
                           [](GameContext& context) { return as_json(read_account(context), account_json); });
}

}  // namespace vantrel::memory
