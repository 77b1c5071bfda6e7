#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel::channel {

// The script every document runs before its own: the window's label, the chosen language (when there
// is one), and a holding queue for events that arrive before the document's bridge module listens.
std::string document_start_script(std::string_view label, const std::optional<std::string>& language_script);

// The call that delivers one event to a document.
std::string event_delivery_script(std::string_view event, std::string_view payload_json,
                                  std::string_view sender);

}  // namespace vantrel::channel
