#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vantrel {

// What kind of failure an Error is. The names travel to the UI beside the text and are stable: the UI
// branches on them and never on a text, which is for people (ui/bridge/transport.ts lists them too).
enum class ErrorCode {
  failed,           // the operation did not succeed; the text says why
  bad_message,      // a document sent something the channel does not understand
  bad_arguments,    // a command's or operation's arguments were refused
  unknown_command,  // no such command or window operation
  internal,         // a fault of the program (an escaped exception)
  cancelled,        // a request was cancelled before it answered
  no_answer,        // the server did not answer
  refused,          // an address outside the service's sites, never sent
  unavailable,      // a service the program needs is out of reach
  disabled,         // switched off in the settings
};

constexpr std::string_view code_name(ErrorCode code) {
  switch (code) {
    case ErrorCode::failed:
      return "failed";
    case ErrorCode::bad_message:
      return "bad_message";
    case ErrorCode::bad_arguments:
      return "bad_arguments";
    case ErrorCode::unknown_command:
      return "unknown_command";
    case ErrorCode::internal:
      return "internal";
    case ErrorCode::cancelled:
      return "cancelled";
    case ErrorCode::no_answer:
      return "no_answer";
    case ErrorCode::refused:
      return "refused";
    case ErrorCode::unavailable:
      return "unavailable";
    case ErrorCode::disabled:
      return "disabled";
  }
  return "failed";
}

// A failure that reaches the UI: a human-readable text and the kind of failure.
struct Error {
  std::string text;
  ErrorCode code = ErrorCode::failed;
};

// A value or an Error. Failures travel as values; no exception crosses a command boundary.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Error error)
      : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

struct Unit {};
using Status = Result<Unit>;
inline Status success() {
  return Unit{};
}

}  // namespace vantrel
