#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "util/result.h"

namespace vantrel::shell {

// The documents' messages for the service: "service-sites" (the two site addresses), "http" and
// "http-cancel" (requests made for them, see HttpClient), "open-url" (the default browser) and
// "clipboard-write" (puts a text on the clipboard, such as the sign-in code).
bool is_service_message(std::string_view kind);

// Answers one such message through `reply`, exactly once, on the main loop. `label` is the window.
void handle_service_message(const std::string& label, const nlohmann::json& message,
                            std::function<void(Result<nlohmann::json>)> reply);

}  // namespace vantrel::shell
