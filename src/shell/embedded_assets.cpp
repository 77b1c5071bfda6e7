/*
 * Turns the generated raw asset rows, which end with a null row, into a table sorted by path,
 * built once on first use. Lookups then find a URL path in that table by binary search, which
 * works only because of that sort.
 */
#include "shell/embedded_assets.h"

#include <algorithm>
#include <vector>

namespace vantrel::shell {

namespace {
std::vector<EmbeddedAsset> build_table() {
  std::vector<EmbeddedAsset> table;
  for (const detail::RawAsset* raw = detail::raw_assets; raw->path != nullptr; ++raw) {
    const auto* first = reinterpret_cast<const std::byte*>(raw->begin);
    table.push_back({raw->path, {first, static_cast<std::size_t>(raw->end - raw->begin)}});
  }
  // Sorting by path is what makes the lower_bound search in find_embedded_asset valid.
  std::ranges::sort(table, {}, &EmbeddedAsset::path);
  return table;
}
}  // namespace

std::span<const EmbeddedAsset> embedded_assets() {
  // The table is built once, on the first call; the returned span stays valid for the rest of the
  // program.
  static const std::vector<EmbeddedAsset> table = build_table();
  return table;
}

const EmbeddedAsset* find_embedded_asset(std::string_view path) {
  const auto table = embedded_assets();
  const auto it = std::ranges::lower_bound(table, path, {}, &EmbeddedAsset::path);
  // lower_bound gives the first path not less than the one sought, so an exact equality check is
  // still needed to confirm a hit.
  return it != table.end() && it->path == path ? &*it : nullptr;
}

}  // namespace vantrel::shell
