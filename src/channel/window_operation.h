#pragma once

#include <string>
#include <variant>

#include "commands/args.h"
#include "util/result.h"

namespace vantrel::channel {

// The window operations a document asks for with {"kind": "window", "op": ..., ...}, their arguments
// checked. Positions and sizes are physical pixels.
namespace window_op {
struct ScaleFactor {};
struct OuterPosition {};
struct OuterSize {};
struct SetPosition {
  int x;
  int y;
};
struct SetSize {
  int width;
  int height;
};
struct SetFocusable {
  bool focusable;
};
struct Focus {};
struct Monitors {};
struct StartDrag {};
struct Exists {
  std::string label;
};
// A buff window: an overlay document under a label of the "buff-" family.
struct Create {
  std::string label;
  std::string title;
  int width;
  int height;
  std::string query;  // the document address's query, without "?"
};
}  // namespace window_op

using WindowOperation =
    std::variant<window_op::ScaleFactor, window_op::OuterPosition, window_op::OuterSize,
                 window_op::SetPosition, window_op::SetSize, window_op::SetFocusable, window_op::Focus,
                 window_op::Monitors, window_op::StartDrag, window_op::Exists, window_op::Create>;

// Reads one window message. A document's numbers can be anything (a NaN arrives as null): each
// operation checks what it takes, with the commands' argument errors under the name "window:<op>".
// A window that may not be created is refused here: its label and query reach an address.
Result<WindowOperation> read_window_operation(const commands::Json& message);

}  // namespace vantrel::channel
