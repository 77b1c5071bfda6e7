#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "game/log_config.h"

namespace vantrel::game {

inline constexpr const char* kLogConfigFixed = "log-config-fixed";
inline constexpr const char* kLogConfigError = "log-config-error";

// Receives an event for every window: its name and its payload as JSON text.
using EventSink = std::function<void(const std::string& event, const std::string& payload_json)>;

// Keeps log.config repaired while the program runs: a thread of its own watches the file's folder and
// amends the file whenever it is created, changed or removed. Each event is logged at "log-config" and
// passed to the sink; a repair while the game runs sets the restart flag. A watch that cannot start (no
// prefix yet) is tried again every `retry_every` until it starts.
class LogConfigWatcher {
 public:
  static constexpr std::chrono::milliseconds kRetryEvery{5000};
  LogConfigWatcher(EventSink sink, RestartFlag& restart, std::chrono::milliseconds retry_every = kRetryEvery);
  ~LogConfigWatcher();  // stops watching and waits for the thread
  LogConfigWatcher(const LogConfigWatcher&) = delete;
  LogConfigWatcher& operator=(const LogConfigWatcher&) = delete;

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::jthread thread_;
};

// Start-up: the process-wide watcher, started once; it lives until the process ends.
void start_log_config_watcher(EventSink sink);

}  // namespace vantrel::game
