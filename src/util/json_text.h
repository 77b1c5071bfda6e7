#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace vantrel {

// JSON text for a document: bytes that are not UTF-8 (a file name read from the disk, say) become
// U+FFFD instead of throwing out of an event loop callback or a watcher thread.
template <class AnyJson>
std::string json_text(const AnyJson& json) {
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vantrel
