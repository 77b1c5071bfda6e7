#include "util/callback_guard.h"

#include <atomic>
#include <cstdio>
#include <exception>

namespace vantrel {

namespace {

void to_standard_error(std::string_view where, std::string_view what) noexcept {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(where.size()), where.data(),
               static_cast<int>(what.size()), what.data());
}

std::atomic<CallbackFailureSink> sink{to_standard_error};

}  // namespace

void set_callback_failure_sink(CallbackFailureSink next) noexcept {
  sink.store(next != nullptr ? next : to_standard_error);
}

void report_callback_failure(std::string_view where) noexcept {
  // The handled exception lives until the caller's catch block ends, and its text with it.
  std::string_view what = "исключение неизвестного вида";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  sink.load()(where, what);
}

}  // namespace vantrel
