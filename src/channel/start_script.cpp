/*
 * Writes the JavaScript text the channel hands to documents: the start script that fixes the
 * window's label and queues early events, and the one-line call that delivers one event.
 */
#include "channel/start_script.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace vantrel::channel {

std::string document_start_script(std::string_view label, const std::optional<std::string>& language_script) {
  // The label goes through JSON encoding, so it lands as a quoted, escaped string literal. The
  // language script is pasted as it is, or leaves an empty line.
  return fmt::format(
      "Object.defineProperty(window, '__VANTREL_LABEL__', {{ value: {}, writable: false }});\n"
      "{}\n"
      "window.__vantrelPending = [];\n"
      "window.__vantrelEvent = function (event, payload, sender) {{\n"
      "  window.__vantrelPending.push([event, payload, sender]);\n"
      "}};\n",
      nlohmann::json(std::string(label)).dump(), language_script.value_or(""));
}

std::string event_delivery_script(std::string_view event, std::string_view payload_json,
                                  std::string_view sender) {
  // Event and sender are encoded as strings, but the payload is inserted unchanged, so it must
  // already be valid JSON text.
  return fmt::format("window.__vantrelEvent({}, {}, {});", nlohmann::json(std::string(event)).dump(),
                     payload_json, nlohmann::json(std::string(sender)).dump());
}

}  // namespace vantrel::channel
