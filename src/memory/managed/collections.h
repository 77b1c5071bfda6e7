#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "memory/mono/mono_view.h"

namespace vantrel::memory {

// The most elements a managed array may claim; the widest Dictionary entry we accept.
inline constexpr std::uint64_t kMaxArrayLength = 100000;
inline constexpr std::int64_t kMinEntryStride = 16;
inline constexpr std::int64_t kMaxEntryStride = 256;

// Where the elements of a managed array (or the used part of one) lie.
struct ArrayView {
  Address data = 0;
  std::uint64_t length = 0;
};

Result<ArrayView> read_array_header(MemoryReader& memory, const MonoLayout& layout, Address array);

// Bulk element reads: `count` references (nulls kept) or 32-bit integers from `data`, in one read.
Result<std::vector<Address>> read_references(MonoView& view, ArrayView elements);
Result<std::vector<std::int32_t>> read_i32s(MonoView& view, ArrayView elements);

// The used part of a List's backing array; empty when the list has no array.
Result<ArrayView> read_list(MonoView& view, Address list);
Result<std::vector<Address>> read_list_references(MonoView& view, Address list);
Result<std::vector<std::int32_t>> read_list_i32s(MonoView& view, Address list);

// The game's Map: the non-null values of the touched slots, and the (key, value) pairs of those slots
// for maps with 32-bit keys, in slot order.
Result<std::vector<Address>> read_map_values(MonoView& view, Address map);
Result<std::vector<std::pair<std::int32_t, Address>>> read_map_pairs(MonoView& view, Address map);

// The (key, value) references of a Dictionary's used entries, in entry order.
Result<std::vector<std::pair<Address, Address>>> read_dictionary_pairs(MonoView& view, Address dictionary);

}  // namespace vantrel::memory
