#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/args.h"
#include "util/result.h"

namespace vantrel {
class WorkerPool;
}

namespace vantrel::commands {

// Where a command runs. Every kind but `quick` answers through the main loop.
enum class Kind {
  quick,       // on the thread that delivers the UI's messages
  background,  // on the worker pool
  blocking,    // straight on the pool for blocking work (file scans, game memory): it never holds a worker
  ordered,     // off the main thread, one call at a time in the order they came (settings, credentials)
};

// The sizes of the program's pools; tests that measure the pools against each other use the same.
inline constexpr std::size_t kWorkerThreads = 4;
inline constexpr std::size_t kBlockingThreads = 4;

// What a command knows of its call besides the arguments.
struct CallContext {
  std::string label;  // the calling window
};

using Handler = std::function<Result<Json>(const CallContext&, const Args&)>;
using Reply = std::function<void(Result<Json>)>;

struct Command {
  Kind kind;
  std::vector<ArgSpec> args;
  Handler handler;
};

// How the dispatcher reaches the main loop and the pools. A kind whose pool is missing runs on the
// calling thread and answers at once (tests that need no threads).
struct Executors {
  std::function<void(std::function<void()>)> post_to_main;
  WorkerPool* workers = nullptr;
  WorkerPool* blocking = nullptr;
  WorkerPool* ordered = nullptr;  // one thread: its queue keeps the order of the calls
};

// The program's command table: name -> where it runs, what it takes, what it does.
class Dispatcher {
 public:
  explicit Dispatcher(Executors executors) : executors_(std::move(executors)) {}

  void add(std::string name, Kind kind, std::vector<ArgSpec> args, Handler handler);
  bool has(const std::string& name) const { return commands_.contains(name); }

  // Runs one call and answers through `reply` exactly once: at once for quick commands and for refused
  // calls, later on the main loop for the others. A handler's exception becomes its error text.
  void dispatch(const std::string& name, const Json& args, const std::string& label, Reply reply) const;

 private:
  WorkerPool* pool_for(Kind kind) const;

  Executors executors_;
  std::map<std::string, Command, std::less<>> commands_;
};

// Runs a handler, turning an escaped exception into an error value.
Result<Json> run_guarded(const Handler& handler, const CallContext& context, const Json& args);

}  // namespace vantrel::commands
