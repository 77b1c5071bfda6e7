/*
 * Holds the table of Mono builds whose structure offsets are known and finds a build's row by two
 * PE header values. A row matches only when both values are equal, so any other build of the
 * module has no layout.
 */
#include "memory/mono/layout.h"

#include <array>

namespace vantrel::memory {

namespace {

// One row per build; supporting another build means adding a row with its header values and all
// offsets, since every offset is read from the matched row.
constexpr std::array kKnownBuilds = {
    MonoLayout{
        .time_date_stamp = 0x698A5F06,
        .size_of_image = 0xA42000,
        .domain_id = 0x94,
        .domain_assemblies = 0xA0,
        .assembly_name = 0x10,
        .assembly_image = 0x60,
        .image_class_cache = 0x4D0,
        .hash_table_size = 0x18,
        .hash_table_slots = 0x20,
        .class_element_class = 0x00,
        .class_instance_size = 0x1C,
        .class_kind = 0x1B,
        .class_parent = 0x30,
        .class_nested_in = 0x38,
        .class_name_ptr = 0x48,
        .class_namespace_ptr = 0x50,
        .class_vtable_size = 0x5C,
        .class_fields = 0x98,
        .class_runtime_info = 0xD0,
        .class_field_count = 0x100,
        .class_next_cached = 0x108,
        .class_generic_class = 0xF0,
        .generic_container_class = 0x00,
        .field_record_size = 0x20,
        .field_type = 0x00,
        .field_name = 0x08,
        .field_offset = 0x18,
        .type_attrs = 0x08,
        .runtime_info_max_domain = 0x00,
        .runtime_info_domain_vtables = 0x08,
        .vtable_flags = 0x30,
        .vtable_slots = 0x48,
        .object_header_size = 0x10,
        .string_length = 0x10,
        .string_chars = 0x14,
        .array_length = 0x18,
        .array_data = 0x20,
        .vtable_statics_mask = 0x04,
    },
};

}  // namespace

std::span<const MonoLayout> known_mono_builds() {
  return kKnownBuilds;
}

// Linear scan; the first row matching both values wins, nullptr when none does.
const MonoLayout* find_mono_layout(std::uint32_t time_date_stamp, std::uint32_t size_of_image) {
  for (const MonoLayout& layout : kKnownBuilds)
    if (layout.time_date_stamp == time_date_stamp && layout.size_of_image == size_of_image) return &layout;
  return nullptr;
}

}  // namespace vantrel::memory
