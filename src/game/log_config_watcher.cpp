#include "game/log_config_watcher.h"

#include <fmt/format.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>

#include "game/config_file.h"
#include "game/game_bridge.h"
#include "game/game_process.h"
#include "log/program_log.h"
#include "platform/folder_watcher.h"
#include "platform/windows_paths.h"
#include "util/json_text.h"

namespace vantrel::game {

namespace fs = std::filesystem;

namespace {

constexpr const char* kConfigFileName = "log.config";

}  // namespace

struct LogConfigWatcher::State {
  State(EventSink event_sink, RestartFlag& restart_flag, std::chrono::milliseconds retry)
      : sink(std::move(event_sink)), restart(restart_flag), retry_every(retry) {}

  EventSink sink;
  RestartFlag& restart;
  const std::chrono::milliseconds retry_every;
  std::mutex mutex;  // guards `running` and `stopping` between the thread and the destructor
  std::condition_variable stopped;
  platform::FolderWatcher* running = nullptr;
  bool stopping = false;

  void emit(const char* event, const std::string& payload) {
    log::write_log("log-config", fmt::format("{}: {}", event, payload));
    if (event == std::string_view(kLogConfigFixed)) {
      if (const auto pid = running_game_process()) restart.set(*pid);
    }
    sink(event, json_text(nlohmann::json(payload)));
  }

  // Where the watch starts, or why it cannot.
  Result<fs::path> prepare() {
    const auto file = log_config_path();
    if (!file) return Error{platform::local_app_data_missing()};
    const fs::path folder = file->parent_path();
    if (folder.empty()) return Error{"у log.config нет папки"};
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Error{fmt::format("Не создать {}: {}", folder.string(), ec.message())};
    return *file;
  }

  void repair(const fs::path& file) {
    auto outcome = ensure_config_file(file, log_config_rules());
    if (!outcome)
      emit(kLogConfigError, outcome.error().text);
    else if (outcome.value())
      emit(kLogConfigFixed, *outcome.value());
  }

  // The watch on the folder of log.config (`file`), or why it cannot start.
  Result<std::unique_ptr<platform::FolderWatcher>> start_watch(const fs::path& file) {
    const fs::path folder = file.parent_path();
    auto watcher =
        platform::FolderWatcher::watch(folder, [this, file, folder](const platform::FolderEvent& event) {
          using Kind = platform::FolderEvent::Kind;
          if (event.kind == Kind::error) {
            emit(kLogConfigError, fmt::format("Слежение за {}: {}", folder.string(), event.error));
          } else if (event.kind != Kind::other &&
                     std::ranges::find(event.names, kConfigFileName) != event.names.end()) {
            repair(file);
          }
        });
    if (!watcher) return Error{fmt::format("{}: {}", folder.string(), watcher.error().text)};
    return watcher;
  }

  // The watch, once it could start; nullptr when stopped first. The program may start before the game's
  // prefix exists (Wine lays it out on the game's first start): the start is tried again until it
  // succeeds, and each new reason why it cannot is told once.
  std::unique_ptr<platform::FolderWatcher> start_when_possible() {
    std::optional<std::string> told;
    for (;;) {
      auto prepared = prepare();
      auto watcher = prepared ? start_watch(prepared.value())
                              : Result<std::unique_ptr<platform::FolderWatcher>>(prepared.error());
      if (watcher) {
        // What was written while nothing watched is looked at now.
        if (told) repair(prepared.value());
        return std::move(watcher.value());
      }
      if (told != watcher.error().text) {
        told = watcher.error().text;
        emit(kLogConfigError, fmt::format("Слежение за настройками логов игры не запустилось: {}", *told));
      }
      std::unique_lock lock(mutex);
      if (stopped.wait_for(lock, retry_every, [this] { return stopping; })) return nullptr;
    }
  }

  void run() {
    auto watcher = start_when_possible();
    if (!watcher) return;
    {
      const std::lock_guard lock(mutex);
      if (stopping) return;
      running = watcher.get();
    }
    watcher->run();
    const std::lock_guard lock(mutex);
    running = nullptr;
  }

  void stop() {
    const std::lock_guard lock(mutex);
    stopping = true;
    stopped.notify_all();
    if (running != nullptr) running->stop();
  }
};

LogConfigWatcher::LogConfigWatcher(EventSink sink, RestartFlag& restart,
                                   std::chrono::milliseconds retry_every)
    : state_(std::make_shared<State>(std::move(sink), restart, retry_every)),
      thread_([state = state_] { state->run(); }) {}

LogConfigWatcher::~LogConfigWatcher() {
  state_->stop();
}

void start_log_config_watcher(EventSink sink) {
  static LogConfigWatcher watcher(std::move(sink), game_bridge().restart);
}

}  // namespace vantrel::game
