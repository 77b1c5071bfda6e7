#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "memory/hearthstone/records.h"
#include "memory/process/memory_reader.h"

namespace vantrel::memory {

// One menu that can cover the board: its class and, once the class has its statics, where its instance
// and its shown flag are.
struct CoverItem {
  std::string_view class_name;
  std::string_view flag_field;
  Address klass = 0;
  bool resolved = false;
  Address instance_slot = 0;      // the static s_instance
  std::uint32_t flag_offset = 0;  // the flag inside the instance
};

// A connection to the game kept between calls, so that a poll costs two reads per menu.
struct CoverReader {
  std::unique_ptr<MemoryReader> reader;
  std::uint32_t pid = 0;
  std::uint64_t runtime_info_offset = 0;
  std::array<CoverItem, 3> items;  // guide, gameMenu, options
};

// Finds the three menu classes; nullopt while Mono or the game's assembly is not loaded. The reader is
// kept by the result (and closed with it on every other outcome).
Result<std::optional<CoverReader>> build_cover_reader(std::unique_ptr<MemoryReader> reader,
                                                      std::uint32_t pid);

// Which menus are shown now. Menus whose classes were not ready are resolved again on every call.
Result<Covers> read_covers(CoverReader& covers);

}  // namespace vantrel::memory
