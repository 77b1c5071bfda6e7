/*
 * Registers the memory switch and the reading commands on a dispatcher, wrapping each reading
 * worker in a ReadingCommand. A call checks the shared enabled flag and runs the worker under
 * run_guarded, so an exception becomes an Unfinished value. It retries once when the first run
 * returns an error, then turns the outcome into JSON or an Error. A thrown run is logged at
 * "panic" level and returned as an internal error with no retry. The services are moved into one
 * shared object held by every reading command.
 */
#include "memory/commands/memory_commands.h"

#include <fmt/format.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "memory/commands/workers.h"

namespace vantrel::memory {

namespace {

using commands::Args;
using commands::CallContext;
using commands::Json;
using Worker = std::function<WorkerResult(const MemoryServices&)>;

// A worker run that ended without giving a result: it threw.
struct Unfinished {
  std::string text;
};

// The std::exception branch keeps the what() text, and any other thrown value gets a fixed text,
// so no worker exception escapes the dispatcher call.
std::variant<WorkerResult, Unfinished> run_guarded(const std::function<WorkerResult()>& worker) {
  try {
    return worker();
  } catch (const std::exception& e) {
    return Unfinished{fmt::format("чтение памяти игры упало: {}", e.what())};
  } catch (...) {
    return Unfinished{"чтение памяти игры упало"};
  }
}

class ReadingCommand {
 public:
  ReadingCommand(MemoryState& state, std::shared_ptr<const MemoryServices> services, Worker worker)
      : state_(&state), services_(std::move(services)), worker_(std::move(worker)) {}

  // A first run that succeeds, including with nullopt, returns at once. Only an error earns a
  // second run, and only the second run's error is logged, so a fault that clears on retry leaves
  // no log line.
  Result<Json> operator()(const CallContext&, const Args&) const {
    if (!state_->enabled.load())
      return Error{"чтение данных игры выключено в настройках", ErrorCode::disabled};
    // The lambda captures this, so it is valid only while the command object lives; both runs use
    // the same services object.
    const std::function<WorkerResult()> run = [this] { return worker_(*services_); };
    auto first = run_guarded(run);
    if (auto* unfinished = std::get_if<Unfinished>(&first)) return fail_unfinished(*unfinished);
    if (std::get<WorkerResult>(first)) return answer(std::get<WorkerResult>(first));

    auto second = run_guarded(run);
    if (auto* unfinished = std::get_if<Unfinished>(&second)) return fail_unfinished(*unfinished);
    auto& result = std::get<WorkerResult>(second);
    // Only the last logged text is remembered, so errors A, A, A log once while A, B, A log three
    // times.
    if (!result) log_once(result.error().text);
    return answer(result);
  }

 private:
  // An error passes through unchanged; a nullopt value becomes JSON null rather than an error.
  static Result<Json> answer(const WorkerResult& result) {
    if (!result) return result.error();
    // Our results list their keys in the order the documents know; the channel's JSON type decides
    // whether that order survives the trip.
    return result.value() ? Json(*result.value()) : Json(nullptr);
  }

  Result<Json> fail_unfinished(const Unfinished& unfinished) const {
    services_->write_log("panic", unfinished.text);
    return Error{unfinished.text, ErrorCode::internal};
  }

  // The lock keeps the compare and the store together when several commands fail at the same time.
  void log_once(const std::string& text) const {
    const std::scoped_lock lock(state_->logged_mutex);
    if (state_->last_logged_error == text) return;
    services_->write_log("memory", text);
    state_->last_logged_error = text;
  }

  // A raw pointer, so the state must outlive every command registered with it; the one-argument
  // overload uses a function-local static for that.
  MemoryState* state_;
  std::shared_ptr<const MemoryServices> services_;
  Worker worker_;
};

}  // namespace

void add_memory_commands(commands::Dispatcher& dispatcher, MemoryState& state, MemoryServices services) {
  using commands::ArgSpec;
  using commands::ArgType;
  using commands::Kind;
  const auto shared = std::make_shared<const MemoryServices>(std::move(services));

  // Captures the state by reference, under the same lifetime rule; the switch only flips the flag
  // and returns null.
  dispatcher.add("memory_set_enabled", Kind::quick, {ArgSpec{"enabled", ArgType::boolean}},
                 [&state](const CallContext&, const Args& args) -> Result<Json> {
                   state.enabled.store(args.boolean("enabled"));
                   return Json(nullptr);
                 });

  // The covers and leaderboard workers also take the state, so they are wrapped in lambdas; the
  // other seven already match Worker.
  const std::pair<const char*, Worker> readers[] = {
      {"memory_game_covers", [&state](const MemoryServices& s) { return covers_worker(state, s); }},
      {"memory_leaderboard_hover",
       [&state](const MemoryServices& s) { return leaderboard_hover_worker(state, s); }},
      {"memory_lobby", lobby_worker},
      {"memory_decks", decks_worker},
      {"memory_collection", collection_worker},
      {"memory_ranks", ranks_worker},
      {"memory_rating", rating_worker},
      {"memory_account", account_worker},
      {"memory_probe", probe_worker},
  };
  for (const auto& [name, worker] : readers)
    dispatcher.add(name, Kind::blocking, {}, ReadingCommand(state, shared, worker));
}

void add_memory_commands(commands::Dispatcher& dispatcher) {
  // Created on the first call and kept for the program's life, so repeated calls register commands
  // over the same state.
  static MemoryState state;
  add_memory_commands(dispatcher, state, game_services());
}

}  // namespace vantrel::memory
