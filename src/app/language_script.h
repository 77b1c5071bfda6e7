#pragma once

#include <optional>
#include <string>

#include "util/result.h"

namespace vantrel::app {

inline constexpr const char* kLanguageEntry = "vantrel.lang";

// The start-of-document script that tells every page the language the user chose, from the store
// entry "vantrel.lang" as store_read answered it. No entry: no script. A bad entry is an error whose
// text the caller logs.
Result<std::optional<std::string>> language_script(const Result<std::optional<std::string>>& entry);

// Reads the entry from the settings store; a failure is logged at "lang" and gives no script.
std::optional<std::string> load_language_script();

}  // namespace vantrel::app
