/*
 * Turns the text of /proc/<pid>/maps into file mappings, then into one module per file.
 * parse_file_mappings walks the text line by line and keeps only lines whose path begins with '/'.
 * group_modules merges all mappings of a path into one extent, moves the executable to the front
 * and converts names to UTF-8. The string_views it keeps point into the paths of the mappings
 * passed in, so those must stay alive during the call.
 */
#include "platform/linux/proc_maps.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_map>

#include "platform/linux/ascii_names.h"
#include "util/ascii.h"
#include "util/utf8.h"

namespace vantrel::platform::linux_impl {

namespace {

// The whole text must be hex digits, because from_chars must stop exactly at the end: "7f00x" and
// an empty string both fail.
bool parse_hex(std::string_view text, std::uint64_t& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return ec == std::errc() && end == text.data() + text.size();
}

// Splits off the next space-separated field.
std::string_view next_field(std::string_view& line) {
  // Leading spaces are skipped. When only spaces are left, the line is emptied and an empty field
  // is returned. Example: "  a b" gives "a" and leaves " b".
  const auto start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  const auto end = std::min(line.find(' '), line.size());
  const auto field = line.substr(0, end);
  line.remove_prefix(end);
  return field;
}

}  // namespace

std::vector<FileMapping> parse_file_mappings(std::string_view maps) {
  std::vector<FileMapping> mappings;
  while (!maps.empty()) {
    // The last line may have no newline; min keeps both the cut and the prefix removal inside the
    // text.
    const auto line_end = std::min(maps.find('\n'), maps.size());
    std::string_view line = maps.substr(0, line_end);
    maps.remove_prefix(std::min(line_end + 1, maps.size()));

    const std::string_view range = next_field(line);
    // On a short line the missing fields come back empty, so no path is found and the line is
    // skipped below.
    for (int skipped = 0; skipped < 4; ++skipped) next_field(line);  // perms, offset, device, inode
    const auto path_start = line.find_first_not_of(' ');
    // Anonymous lines have no path, and pseudo lines such as "[heap]" start with '[', so only a
    // path beginning with '/' counts.
    if (path_start == std::string_view::npos || line[path_start] != '/') continue;

    const auto dash = range.find('-');
    FileMapping mapping;
    // Example: "7f00-7f80" gives start 0x7f00 and end 0x7f80. A range with no dash, bad hex, or an
    // end below its start drops the line.
    if (dash == std::string_view::npos || !parse_hex(range.substr(0, dash), mapping.start) ||
        !parse_hex(range.substr(dash + 1), mapping.end) || mapping.end < mapping.start)
      continue;
    // The path is the rest of the line, so inner spaces and a " (deleted)" suffix stay in it.
    mapping.path = std::string(line.substr(path_start));
    mappings.push_back(std::move(mapping));
  }
  return mappings;
}

std::vector<ModuleInfo> group_modules(const std::vector<FileMapping>& mappings, std::string_view command_name,
                                      std::string_view executable_path) {
  struct Extent {
    std::uint64_t start;
    std::uint64_t end;
  };
  std::vector<std::string_view> order;
  std::unordered_map<std::string_view, Extent> extents;
  for (const auto& mapping : mappings) {
    // The first mapping of a path fixes its place in the order; later mappings of that path only
    // widen its extent.
    auto [it, inserted] = extents.try_emplace(mapping.path, Extent{mapping.start, mapping.end});
    if (inserted) {
      order.push_back(mapping.path);
    } else {
      it->second.start = std::min(it->second.start, mapping.start);
      it->second.end = std::max(it->second.end, mapping.end);
    }
  }

  const std::string_view command_file = base_name(command_name);
  // The executable is looked up first by the command's file name; an empty command name never
  // matches.
  auto executable = std::ranges::find_if(order, [&](std::string_view path) {
    return !command_file.empty() && ascii::equal_ignoring_case(base_name(path), command_file);
  });
  if (executable == order.end()) executable = std::ranges::find(order, executable_path);
  // rotate moves only the found path to the front and keeps the others in order: [a, b, exe, c]
  // becomes [exe, a, b, c].
  if (executable != order.end()) std::rotate(order.begin(), executable, executable + 1);

  std::vector<ModuleInfo> modules;
  modules.reserve(order.size());
  for (const std::string_view path : order) {
    const Extent& extent = extents.at(path);
    // An extent of 4 GiB or more is capped at 0xFFFFFFFF so it fits the 32-bit size.
    const std::uint64_t size =
        std::min<std::uint64_t>(extent.end - extent.start, std::numeric_limits<std::uint32_t>::max());
    // File names are bytes on Linux; each byte that is not part of UTF-8 becomes U+FFFD.
    modules.push_back(ModuleInfo{utf8::lossy(base_name(path), utf8::Replace::per_byte),
                                 utf8::lossy(path, utf8::Replace::per_byte), extent.start,
                                 static_cast<std::uint32_t>(size)});
  }
  return modules;
}

}  // namespace vantrel::platform::linux_impl
