/*
 * Accepts a store entry name only if every byte is in a fixed set and the length and leading-dot
 * rules hold.
 */
#include "store/entry_name.h"

#include <fmt/format.h>

#include <algorithm>

#include "util/text.h"

namespace vantrel::store {

namespace {
bool allowed(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}
}  // namespace

Status check_entry_name(std::string_view name) {
  // For example, "a.b" passes, while ".cfg", "a/b" and the empty name fail; with no "/" allowed, a
  // name cannot hold a path separator.
  const bool good =
      !name.empty() && name.size() <= 80 && name.front() != '.' && std::ranges::all_of(name, allowed);
  if (good) return success();
  return Error{fmt::format("Недопустимое имя записи: {}", text::quoted(name))};
}

}  // namespace vantrel::store
