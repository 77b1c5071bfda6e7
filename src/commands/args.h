#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace vantrel::commands {

using Json = nlohmann::ordered_json;  // keys keep the order a command wrote them in

enum class ArgType { text, boolean, u64, i32, number };

// One argument a command takes. An optional argument may be missing or null.
struct ArgSpec {
  std::string_view key;
  ArgType type;
  bool optional = false;
};

// Checks a call's arguments against what the command takes: extra keys are ignored, a missing or
// wrong-typed required argument is refused with the one standard argument error.
Status check_args(std::string_view command, const Json& args, const std::vector<ArgSpec>& specs);

// Checked arguments, read by key. Only keys that check_args accepted may be read.
class Args {
 public:
  explicit Args(const Json& object) : object_(object) {}

  std::string text(std::string_view key) const;
  std::optional<std::string> optional_text(std::string_view key) const;
  bool boolean(std::string_view key) const;  // a missing optional bool is false
  std::uint64_t u64(std::string_view key) const;
  std::int32_t i32(std::string_view key) const;
  double number(std::string_view key) const;
  std::optional<double> optional_number(std::string_view key) const;

 private:
  const Json* find(std::string_view key) const;
  const Json& object_;
};

}  // namespace vantrel::commands
