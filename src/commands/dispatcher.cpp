/*
 * Runs registered commands by name: it looks the command up, checks its arguments, then runs it
 * either inline or on the pool its kind selects, and a pool's answer comes back through the main
 * loop.
 */
#include "commands/dispatcher.h"

#include <fmt/format.h>

#include <exception>
#include <memory>

#include "log/program_log.h"
#include "util/worker_pool.h"

namespace vantrel::commands {

void Dispatcher::add(std::string name, Kind kind, std::vector<ArgSpec> args, Handler handler) {
  // Adding the same name twice replaces the earlier command.
  commands_.insert_or_assign(std::move(name), Command{kind, std::move(args), std::move(handler)});
}

Result<Json> run_guarded(const Handler& handler, const CallContext& context, const Json& args) {
  try {
    return handler(context, Args(args));
  } catch (const std::exception& e) {
    log::write_log("panic", fmt::format("команда упала: {}", e.what()));
    return Error{fmt::format("внутренняя ошибка: {}", e.what()), ErrorCode::internal};
  } catch (...) {
    log::write_log("panic", "команда упала");
    return Error{"внутренняя ошибка", ErrorCode::internal};
  }
}

WorkerPool* Dispatcher::pool_for(Kind kind) const {
  switch (kind) {
    case Kind::quick:
      // Quick never gets a pool. A missing pool for any other kind also yields null, so dispatch
      // runs that command inline.
      return nullptr;
    case Kind::background:
      return executors_.workers;
    case Kind::blocking:
      return executors_.blocking;
    case Kind::ordered:
      return executors_.ordered;
  }
  return nullptr;
}

void Dispatcher::dispatch(const std::string& name, const Json& args, const std::string& label,
                          Reply reply) const {
  const auto found = commands_.find(name);
  if (found == commands_.end()) {
    reply(Error{fmt::format("Нет такой команды: {}", name), ErrorCode::unknown_command});
    return;
  }
  const Command& command = found->second;
  if (auto checked = check_args(name, args, command.args); !checked) {
    reply(checked.error());
    return;
  }
  CallContext context{label};
  WorkerPool* pool = pool_for(command.kind);
  if (pool == nullptr) {
    reply(run_guarded(command.handler, context, args));
    return;
  }
  // The job captures its own copies of the handler, the context and the argument JSON, so nothing
  // refers back into the table or the caller's args after dispatch returns.
  pool->submit([handler = command.handler, context = std::move(context), args, reply = std::move(reply),
                post = executors_.post_to_main]() mutable {
    // Only the shared pointer is copied into the posted closure, and the reply itself runs on the
    // main loop.
    auto result = std::make_shared<Result<Json>>(run_guarded(handler, context, args));
    post([reply = std::move(reply), result] { reply(std::move(*result)); });
  });
}

}  // namespace vantrel::commands
