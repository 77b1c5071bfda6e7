/*
 * Turns the settings entry holding the chosen language into a start script that assigns
 * window.__VANTREL_LANG__, and loads that entry from the store with any failure logged and no
 * script given instead.
 */
#include "app/language_script.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "log/program_log.h"
#include "store/settings_store.h"

namespace vantrel::app {

Result<std::optional<std::string>> language_script(const Result<std::optional<std::string>>& entry) {
  if (!entry) return entry.error();
  // A missing entry is not an error: it gives no script.
  if (!entry.value()) return std::optional<std::string>{};
  nlohmann::json value;
  try {
    value = nlohmann::json::parse(*entry.value());
  } catch (const nlohmann::json::parse_error& e) {
    return Error{fmt::format("{}: {}", kLanguageEntry, e.what())};
  }
  // The entry must be a JSON string; a stored "ru" gives window.__VANTREL_LANG__ = "ru";, and dump
  // writes the string back with JSON escaping.
  if (!value.is_string()) {
    return Error{fmt::format("{}: ожидалась строка, а там {}", kLanguageEntry, value.dump())};
  }
  return std::optional<std::string>(fmt::format("window.__VANTREL_LANG__ = {};", value.dump()));
}

std::optional<std::string> load_language_script() {
  auto script = language_script(store::store_read(kLanguageEntry));
  if (!script) {
    log::write_log("lang", fmt::format("выбранный язык не прочитан, язык системы: {}", script.error().text));
    return std::nullopt;
  }
  return script.value();
}

}  // namespace vantrel::app
