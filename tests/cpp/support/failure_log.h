/*
 * Test helper that installs a static sink for guarded-callback failures when it is made and
 * removes the sink when it goes. Each report is kept as a "where: what" line in one process-wide
 * list behind one mutex. The list is cleared whenever a log is made, so two logs alive at once
 * share the same lines.
 */
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "util/callback_guard.h"

namespace vantrel::testing {

// Collects what guarded callbacks report while it lives ("where: what" lines).
class FailureLog {
 public:
  FailureLog() {
    {
      const std::lock_guard lock(mutex());
      lines_().clear();
    }
    set_callback_failure_sink(&FailureLog::note);
  }
  ~FailureLog() { set_callback_failure_sink(nullptr); }
  FailureLog(const FailureLog&) = delete;
  FailureLog& operator=(const FailureLog&) = delete;

  std::vector<std::string> lines() const {
    const std::lock_guard lock(mutex());
    return lines_();
  }

 private:
  static void note(std::string_view where, std::string_view what) noexcept {
    const std::lock_guard lock(mutex());
    lines_().push_back(std::string(where) + ": " + std::string(what));
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::string>& lines_() {
    static std::vector<std::string> all;
    return all;
  }
};

}  // namespace vantrel::testing
