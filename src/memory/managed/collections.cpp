/*
 * Reads managed arrays, Lists, the game's Map and Dictionary from process memory with as few bulk
 * reads as possible. Each collection reader reads the collection's fields by name and checks its
 * used count against the backing array's length from read_array_header. It then reads all used
 * elements in one read_bytes call and decodes them locally. Dictionary entries are inline structs,
 * so their layout comes from the runtime's entry class via dictionary_entry_shape. Lengths above
 * kMaxArrayLength and counts larger than the array are errors, not truncations.
 */
#include "memory/managed/collections.h"

#include <fmt/format.h>

#include <algorithm>

#include "memory/managed/object_fields.h"
#include "memory/mono/fields.h"
#include "memory/process/remote_reads.h"
#include "memory/try.h"

namespace vantrel::memory {

namespace {

// Offsets of the fields of a Dictionary entry inside the entry's data (header not counted).
struct EntryShape {
  // The number of bytes from one entry to the next in the array: the entry class's instance size
  // minus the object header.
  std::int64_t stride = 0;
  std::int64_t hash_code = 0;
  std::int64_t key = 0;
  std::int64_t value = 0;
};

// Field offsets in the entry class include the object header, which inline array elements lack, so
// the header size is subtracted. The offset is read as signed 32-bit first, so a huge value turns
// negative and is rejected by the caller.
Result<std::int64_t> entry_field_offset(MonoView& view, Address entry_class, std::string_view name) {
  VANTREL_TRY(field, find_field(view, entry_class, name));
  return std::int64_t{static_cast<std::int32_t>(field.offset)} -
         static_cast<std::int64_t>(view.layout().object_header_size);
}

// Derives the entry layout from the entries array's own class: its element class supplies the
// instance size and the offsets of hashCode, key and value.
Result<EntryShape> dictionary_entry_shape(MonoView& view, Address entries) {
  const MonoLayout& layout = view.layout();
  VANTREL_TRY(array_class, class_of_object(view, entries));
  VANTREL_TRY(entry_class, read_pointer(view.memory(), array_class + layout.class_element_class));
  VANTREL_TRY(instance_size, read_u32(view.memory(), entry_class + layout.class_instance_size));
  EntryShape shape;
  shape.stride = std::int64_t{instance_size} - static_cast<std::int64_t>(layout.object_header_size);
  // Strides outside 16 to 256 bytes are treated as garbage, which also caps the size of the single
  // bulk read of entries.
  if (shape.stride < kMinEntryStride || shape.stride > kMaxEntryStride)
    return Error{fmt::format("шаг записи Dictionary {} — мусор", shape.stride)};
  VANTREL_TRY(hash_code, entry_field_offset(view, entry_class, "hashCode"));
  VANTREL_TRY(key, entry_field_offset(view, entry_class, "key"));
  VANTREL_TRY(value, entry_field_offset(view, entry_class, "value"));
  shape.hash_code = hash_code;
  shape.key = key;
  shape.value = value;
  // Every field must lie inside the entry: 4 bytes for hashCode and 8 for each reference. With
  // stride 24, key at 0, value at 8 and hashCode at 16, the check passes. A value at 20 would need
  // 28 bytes and fails.
  if (hash_code < 0 || key < 0 || value < 0 || shape.stride < hash_code + 4 || shape.stride < key + 8 ||
      shape.stride < value + 8)
    return Error{fmt::format("поля записи Dictionary вне записи: {}/{}/{} при шаге {}", hash_code, key, value,
                             shape.stride)};
  return shape;
}

}  // namespace

Result<ArrayView> read_array_header(MemoryReader& memory, const MonoLayout& layout, Address array) {
  // The length is read as 64 bits and capped before anything sizes a read or a vector from it.
  VANTREL_TRY(length, read_u64(memory, array + layout.array_length));
  if (length > kMaxArrayLength)
    return Error{fmt::format("длина массива {} по {} — мусор", length, hex(array))};
  return ArrayView{array + layout.array_data, length};
}

Result<std::vector<Address>> read_references(MonoView& view, ArrayView elements) {
  // One read of length × 8 bytes. Each 8-byte word then goes through checked_pointer along with
  // its own remote address. Null references are kept, so the result has exactly length elements.
  VANTREL_TRY(bytes, read_bytes(view.memory(), elements.data, elements.length * 8));
  std::vector<Address> references(elements.length);
  for (std::size_t i = 0; i < references.size(); ++i) {
    VANTREL_TRY(reference, checked_pointer(load_u64(bytes, i * 8), elements.data + i * 8));
    references[i] = reference;
  }
  return references;
}

Result<std::vector<std::int32_t>> read_i32s(MonoView& view, ArrayView elements) {
  VANTREL_TRY(bytes, read_bytes(view.memory(), elements.data, elements.length * 4));
  std::vector<std::int32_t> values(elements.length);
  // Each raw 32-bit word is reinterpreted as signed.
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<std::int32_t>(load_u32(bytes, i * 4));
  return values;
}

Result<ArrayView> read_list(MonoView& view, Address list) {
  VANTREL_TRY(items, pointer_field(view, list, "_items"));
  VANTREL_TRY(size, i32_field(view, list, "_size"));
  // Both fields are read before this check, so an unreadable _size fails even a list without an
  // array. With null _items the list is empty whatever _size says.
  if (items == 0) return ArrayView{};
  VANTREL_TRY(array, read_array_header(view.memory(), view.layout(), items));
  // _size must be between 0 and the array length. For example, _size 3 over a 4-element array
  // yields the first 3 elements, and _size 5 is an error.
  if (size < 0 || array.length < static_cast<std::uint64_t>(size))
    return Error{fmt::format("у списка _size {} при массиве {}", size, array.length)};
  return ArrayView{array.data, static_cast<std::uint64_t>(size)};
}

Result<std::vector<Address>> read_list_references(MonoView& view, Address list) {
  VANTREL_TRY(elements, read_list(view, list));
  return read_references(view, elements);
}

Result<std::vector<std::int32_t>> read_list_i32s(MonoView& view, Address list) {
  VANTREL_TRY(elements, read_list(view, list));
  return read_i32s(view, elements);
}

Result<std::vector<Address>> read_map_values(MonoView& view, Address map) {
  VANTREL_TRY(values, pointer_field(view, map, "valueSlots"));
  VANTREL_TRY(touched, i32_field(view, map, "touchedSlots"));
  if (values == 0) return std::vector<Address>{};
  VANTREL_TRY(array, read_array_header(view.memory(), view.layout(), values));
  if (touched < 0 || array.length < static_cast<std::uint64_t>(touched))
    return Error{fmt::format("у Map touchedSlots {} при массиве {}", touched, array.length)};
  // Only the first touchedSlots slots are read, and nulls among them are removed, so the result
  // can be shorter than touchedSlots.
  VANTREL_TRY(slots, read_references(view, {array.data, static_cast<std::uint64_t>(touched)}));
  std::erase(slots, Address{0});
  return slots;
}

Result<std::vector<std::pair<std::int32_t, Address>>> read_map_pairs(MonoView& view, Address map) {
  VANTREL_TRY(keys, pointer_field(view, map, "keySlots"));
  VANTREL_TRY(values, pointer_field(view, map, "valueSlots"));
  VANTREL_TRY(touched, i32_field(view, map, "touchedSlots"));
  std::vector<std::pair<std::int32_t, Address>> pairs;
  if (keys == 0 || values == 0) return pairs;
  VANTREL_TRY(key_array, read_array_header(view.memory(), view.layout(), keys));
  VANTREL_TRY(value_array, read_array_header(view.memory(), view.layout(), values));
  // touchedSlots must fit in the shorter of the two arrays, so that both bulk reads stay inside
  // their arrays.
  if (touched < 0 || std::min(key_array.length, value_array.length) < static_cast<std::uint64_t>(touched))
    return Error{fmt::format("у Map touchedSlots {} при массивах {}/{}", touched, key_array.length,
                             value_array.length)};
  const auto used = static_cast<std::uint64_t>(touched);
  VANTREL_TRY(slot_keys, read_i32s(view, {key_array.data, used}));
  VANTREL_TRY(slot_values, read_references(view, {value_array.data, used}));
  for (std::size_t i = 0; i < used; ++i)
    if (slot_values[i] != 0) pairs.emplace_back(slot_keys[i], slot_values[i]);
  return pairs;
}

Result<std::vector<std::pair<Address, Address>>> read_dictionary_pairs(MonoView& view, Address dictionary) {
  VANTREL_TRY(entries, pointer_field(view, dictionary, "_entries"));
  VANTREL_TRY(count, i32_field(view, dictionary, "_count"));
  std::vector<std::pair<Address, Address>> pairs;
  // A dictionary with no entries array is empty, and _count is validated only when an array
  // exists.
  if (entries == 0) return pairs;
  VANTREL_TRY(array, read_array_header(view.memory(), view.layout(), entries));
  if (count < 0 || array.length < static_cast<std::uint64_t>(count))
    return Error{fmt::format("у Dictionary _count {} при массиве {}", count, array.length)};
  VANTREL_TRY(shape, dictionary_entry_shape(view, entries));

  const auto stride = static_cast<std::size_t>(shape.stride);
  // All _count entries are read as one block of count × stride bytes; the caps on both keep it at
  // most 100000 × 256 bytes.
  VANTREL_TRY(bytes, read_bytes(view.memory(), array.data, static_cast<std::size_t>(count) * stride));
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    const std::size_t entry = i * stride;
    // Entries with a negative hashCode are skipped as unused, so the result can hold fewer pairs
    // than _count.
    if (static_cast<std::int32_t>(load_u32(bytes, entry + shape.hash_code)) < 0) continue;
    const std::size_t key_at = entry + static_cast<std::size_t>(shape.key);
    const std::size_t value_at = entry + static_cast<std::size_t>(shape.value);
    // Key and value are decoded from the local buffer, and each is checked against the remote
    // address it came from.
    VANTREL_TRY(key, checked_pointer(load_u64(bytes, key_at), array.data + key_at));
    VANTREL_TRY(value, checked_pointer(load_u64(bytes, value_at), array.data + value_at));
    pairs.emplace_back(key, value);
  }
  return pairs;
}

}  // namespace vantrel::memory
