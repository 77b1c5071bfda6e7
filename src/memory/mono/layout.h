#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vantrel::memory {

// Where one build of the Mono module keeps what we read, recognised by two values of its PE header.
// Offsets are relative to the structure named in the comment.
struct MonoLayout {
  std::uint32_t time_date_stamp;
  std::uint32_t size_of_image;
  std::uint64_t domain_id;                    // domain: 32-bit id
  std::uint64_t domain_assemblies;            // domain: first node of the assembly list
  std::uint64_t assembly_name;                // assembly: name (C string)
  std::uint64_t assembly_image;               // assembly: image
  std::uint64_t image_class_cache;            // image: class hash table
  std::uint64_t hash_table_size;              // class hash table: 32-bit bucket count
  std::uint64_t hash_table_slots;             // class hash table: bucket array
  std::uint64_t class_element_class;          // class: element class
  std::uint64_t class_instance_size;          // class: 32-bit instance size, object header included
  std::uint64_t class_kind;                   // class: kind byte
  std::uint64_t class_parent;                 // class: parent class
  std::uint64_t class_nested_in;              // class: enclosing class
  std::uint64_t class_name_ptr;               // class: name (C string)
  std::uint64_t class_namespace_ptr;          // class: namespace (C string)
  std::uint64_t class_vtable_size;            // class: 32-bit number of vtable method slots
  std::uint64_t class_fields;                 // class: array of field records
  std::uint64_t class_runtime_info;           // class: per-domain vtables
  std::uint64_t class_field_count;            // class definition: 32-bit field count
  std::uint64_t class_next_cached;            // class: next class of the same hash bucket
  std::uint64_t class_generic_class;          // generic instance class: generic-class record
  std::uint64_t generic_container_class;      // generic-class record: the definition's class
  std::uint64_t field_record_size;            // size of one field record
  std::uint64_t field_type;                   // field record: type record
  std::uint64_t field_name;                   // field record: name (C string)
  std::uint64_t field_offset;                 // field record: 32-bit data offset
  std::uint64_t type_attrs;                   // type record: 16-bit attributes
  std::uint64_t runtime_info_max_domain;      // runtime info: 16-bit highest domain index
  std::uint64_t runtime_info_domain_vtables;  // runtime info: vtable pointers by domain id
  std::uint64_t vtable_flags;                 // vtable: flag byte
  std::uint64_t vtable_slots;                 // vtable: first method slot; static storage after the last
  std::uint64_t object_header_size;           // managed object: header size
  std::uint64_t string_length;                // managed string: 32-bit character count
  std::uint64_t string_chars;                 // managed string: first UTF-16 code unit
  std::uint64_t array_length;                 // managed array: 64-bit element count
  std::uint64_t array_data;                   // managed array: first element
  std::uint8_t vtable_statics_mask;           // vtable flag bit: the class has static fields
};

// Field attribute of a static field; class kinds that carry fields.
inline constexpr std::uint16_t kFieldAttrStatic = 0x10;
inline constexpr std::uint8_t kClassKindDefinition = 1;
inline constexpr std::uint8_t kClassKindGenericTypeDefinition = 2;
inline constexpr std::uint8_t kClassKindGenericInstance = 3;

// The longest Mono name (assembly, class, namespace, field) we read, its NUL included.
inline constexpr std::size_t kMonoNameLimit = 512;

// Every Mono build we know.
std::span<const MonoLayout> known_mono_builds();

// The row of the build with these header values, or nullptr.
const MonoLayout* find_mono_layout(std::uint32_t time_date_stamp, std::uint32_t size_of_image);

}  // namespace vantrel::memory
