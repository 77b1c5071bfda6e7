/*
 * Logs fatal ends at level "panic". A terminate handler writes the uncaught exception's text,
 * callback failures reach the log through the callback failure sink, and fatal signals get a
 * signal-safe line unless terminate already wrote one. install_panic_logging sets all three and
 * keeps the earlier terminate handler to call after logging.
 */
#include "app/panic.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <exception>

#include "log/program_log.h"
#include "platform/fatal_signals.h"
#include "util/callback_guard.h"

namespace vantrel::app {

namespace {

std::terminate_handler previous_terminate = nullptr;
std::atomic<bool> terminate_logged{false};  // the abort that follows needs no second line

void on_terminate() {
  std::string message = "аварийное завершение";
  // A current exception exists only when terminate comes from an uncaught one; rethrowing it is
  // how its text is read.
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      message = fmt::format("аварийное завершение: необработанное исключение: {}", e.what());
    } catch (...) {
      message = "аварийное завершение: необработанное исключение";
    }
  }
  log::write_log("panic", message);
  terminate_logged = true;
  // The earlier handler runs after the line is written; abort ends the process should it return.
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

void log_callback_failure(std::string_view where, std::string_view what) noexcept {
  try {
    log::write_log("panic", fmt::format("{}: исключение: {}", where, what));
  } catch (...) {
    // If formatting or writing throws, a fixed text goes through the signal-safe writer instead.
    log::write_log_signal_safe("panic", "исключение в обратном вызове");
  }
}

void on_fatal_signal(const char* signal_name) {
  if (terminate_logged) return;
  log::write_log_signal_safe("panic", "аварийное завершение: сигнал ", signal_name);
}

}  // namespace

void install_panic_logging() {
  previous_terminate = std::set_terminate(on_terminate);
  set_callback_failure_sink(log_callback_failure);
  platform::install_fatal_signal_hook(on_fatal_signal);
}

}  // namespace vantrel::app
