#pragma once

#include <string_view>
#include <utility>

namespace vantrel {

// Where the failures that guarded callbacks catch are told. Standard error until the program sets its
// log; a sink must not throw.
using CallbackFailureSink = void (*)(std::string_view where, std::string_view what) noexcept;
void set_callback_failure_sink(CallbackFailureSink sink) noexcept;

// Tells the sink about the exception being handled; call it only inside a catch block.
void report_callback_failure(std::string_view where) noexcept;

// Every function that C code calls back (GLib signals and sources, async completions, pool threads)
// runs its body through one of these: an exception that reached C code would end the program, so it is
// reported and the callback carries on with `fallback`.
template <class Body>
void guarded(std::string_view where, Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    report_callback_failure(where);
  }
}

template <class Body, class Value>
Value guarded(std::string_view where, Body&& body, Value fallback) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    report_callback_failure(where);
    return fallback;
  }
}

}  // namespace vantrel
