/*
 * Turns a document's window message into one typed operation. The op name is checked first, then
 * only that op's own keys, and each refusal carries the name "window:<op>". The create op also has
 * to pass a filter on its label and query, since both end up in a document address.
 */
#include "channel/window_operation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace vantrel::channel {

namespace {

using commands::ArgSpec;
using commands::ArgType;

// Upper bound on a created window's label, counted in bytes with "buff-" included.
constexpr std::size_t kMaxCreatedLabel = 64;

// True when every character is a letter, a digit, '=', '&', '-' or '_', and true for an empty
// text. The cast keeps bytes above 127 from reaching isalnum as negative values.
bool safe_query(std::string_view query) {
  return std::ranges::all_of(query, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '=' || c == '&' || c == '-' || c == '_';
  });
}

}  // namespace

Result<WindowOperation> read_window_operation(const commands::Json& message) {
  const auto check = [&message](std::string_view op, const std::vector<ArgSpec>& specs) {
    return commands::check_args(fmt::format("window:{}", op), message, specs);
  };
  // "?" stands for the op that is not known yet: a message without a text "op" is refused as
  // "window:?".
  if (auto checked = check("?", {{"op", ArgType::text}}); !checked) return checked.error();
  // Args only reads keys a check has accepted, so each branch below checks its own keys before
  // reading them.
  const commands::Args args(message);
  const std::string op = args.text("op");

  if (op == "scaleFactor") return WindowOperation{window_op::ScaleFactor{}};
  if (op == "outerPosition") return WindowOperation{window_op::OuterPosition{}};
  if (op == "outerSize") return WindowOperation{window_op::OuterSize{}};
  if (op == "focus") return WindowOperation{window_op::Focus{}};
  if (op == "monitors") return WindowOperation{window_op::Monitors{}};
  if (op == "startDrag") return WindowOperation{window_op::StartDrag{}};
  if (op == "setPosition") {
    if (auto checked = check(op, {{"x", ArgType::i32}, {"y", ArgType::i32}}); !checked)
      return checked.error();
    return WindowOperation{window_op::SetPosition{args.i32("x"), args.i32("y")}};
  }
  if (op == "setSize") {
    if (auto checked = check(op, {{"width", ArgType::i32}, {"height", ArgType::i32}}); !checked)
      return checked.error();
    return WindowOperation{window_op::SetSize{args.i32("width"), args.i32("height")}};
  }
  if (op == "setFocusable") {
    if (auto checked = check(op, {{"focusable", ArgType::boolean}}); !checked) return checked.error();
    return WindowOperation{window_op::SetFocusable{args.boolean("focusable")}};
  }
  if (op == "exists") {
    if (auto checked = check(op, {{"label", ArgType::text}}); !checked) return checked.error();
    return WindowOperation{window_op::Exists{args.text("label")}};
  }
  if (op == "create") {
    if (auto checked = check(op, {{"label", ArgType::text},
                                  {"title", ArgType::text},
                                  {"width", ArgType::i32},
                                  {"height", ArgType::i32},
                                  {"query", ArgType::text, true}});
        !checked) {
      return checked.error();
    }
    // A missing or null query becomes an empty one, which passes the filter.
    window_op::Create create{args.text("label"), args.text("title"), args.i32("width"), args.i32("height"),
                             args.optional_text("query").value_or("")};
    // The label is held to the same character set as the query. "buff-left_1" is accepted, while
    // "buff.1", "overlay" and a 65-byte label are refused, as is a query holding '?' or a space.
    if (!create.label.starts_with("buff-") || create.label.size() > kMaxCreatedLabel ||
        !safe_query(create.label) || !safe_query(create.query)) {
      return Error{fmt::format("окно {} создавать нельзя", create.label), ErrorCode::bad_arguments};
    }
    return WindowOperation{std::move(create)};
  }
  // Any other op, a misspelt one included, is an unknown command rather than an argument error.
  return Error{fmt::format("неизвестная операция окна: {}", op), ErrorCode::unknown_command};
}

}  // namespace vantrel::channel
