#pragma once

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

// Where a command runs: quick ones on the thread that delivers the UI's messages, the others on the
// worker pool (their answer goes back through the main loop).
enum class Kind { quick, background };

// What a command knows of its call besides the arguments.
struct CallContext {
  std::string label;               // the calling window
  WorkerPool* blocking = nullptr;  // a pool for blocking work (file scans, game memory)
};

using Handler = std::function<Result<Json>(const CallContext&, const Args&)>;
using Reply = std::function<void(Result<Json>)>;

struct Command {
  Kind kind;
  std::vector<ArgSpec> args;
  Handler handler;
};

// How the dispatcher reaches the main loop and the worker pool.
struct Executors {
  std::function<void(std::function<void()>)> post_to_main;
  WorkerPool* workers = nullptr;
  WorkerPool* blocking = nullptr;
};

// The program's command table: name -> where it runs, what it takes, what it does.
class Dispatcher {
 public:
  explicit Dispatcher(Executors executors) : executors_(std::move(executors)) {}

  void add(std::string name, Kind kind, std::vector<ArgSpec> args, Handler handler);
  bool has(const std::string& name) const { return commands_.contains(name); }

  // Runs one call and answers through `reply` exactly once: at once for quick commands and for refused
  // calls, later on the main loop for background commands. A handler's exception becomes its error text.
  void dispatch(const std::string& name, const Json& args, const std::string& label, Reply reply) const;

 private:
  Executors executors_;
  std::map<std::string, Command, std::less<>> commands_;
};

// Runs a handler, turning an escaped exception into an error value.
Result<Json> run_guarded(const Handler& handler, const CallContext& context, const Json& args);

}  // namespace vantrel::commands
