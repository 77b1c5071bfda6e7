/*
 * Resolves Mono fields and static storage by reading class structures at the offsets of the view's
 * layout. find_field walks from a class up its parent chain, scanning each class's field records
 * by name, and caches a hit in the view under the class it started from. read_static_pointer
 * combines the field's offset with static_data_of, which goes from the class through its
 * per-domain vtable to the storage pointer stored after the method slots. instance_field_address
 * goes object, vtable, class, then adds the offset to the object.
 */
#include "memory/mono/fields.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "memory/mono/class_map.h"
#include "memory/process/remote_reads.h"
#include "memory/try.h"

namespace vantrel::memory {

namespace {
constexpr std::uint32_t kMaxFieldCount = 4096;
constexpr std::int32_t kMaxVtableSize = 65536;

// Kinds other than the three listed count as having no fields, so the search passes on to their
// parents.
Result<std::uint32_t> field_count_of(MonoView& view, Address klass, std::uint8_t kind) {
  MemoryReader& memory = view.memory();
  const MonoLayout& layout = view.layout();
  switch (kind) {
    case kClassKindDefinition:
    case kClassKindGenericTypeDefinition:
      return read_u32(memory, klass + layout.class_field_count);
    case kClassKindGenericInstance: {
      // An instance has its own field records but counts them in its definition.
      VANTREL_TRY(generic, read_pointer(memory, klass + layout.class_generic_class));
      VANTREL_TRY(definition, read_pointer(memory, generic + layout.generic_container_class));
      return read_u32(memory, definition + layout.class_field_count);
    }
    default:
      return 0u;
  }
}
}  // namespace

Result<FieldInfo> find_field(MonoView& view, Address klass, std::string_view name) {
  // Hits are cached under the class the lookup started from, so a repeated lookup on a subclass
  // skips the parent walk.
  if (const FieldInfo* cached = view.cached_field(klass, name)) return *cached;
  MemoryReader& memory = view.memory();
  const MonoLayout& layout = view.layout();

  // Names of every field passed over, for the not-found error.
  std::vector<std::string> seen;
  Address current = klass;
  for (std::size_t depth = 0; depth < kMaxFieldLookupDepth && current != 0; ++depth) {
    VANTREL_TRY(kind, read_u8(memory, current + layout.class_kind));
    VANTREL_TRY(count, field_count_of(view, current, kind));
    // Bounds the block read below: at most 4096 records of field_record_size bytes each.
    if (count > kMaxFieldCount) return Error{fmt::format("у класса {} полей — смещения не те", count)};
    VANTREL_TRY(fields, read_pointer(memory, current + layout.class_fields));
    if (count != 0 && fields != 0) {
      const std::size_t record_size = layout.field_record_size;
      // All records of the class come in one read; only the names need further reads.
      VANTREL_TRY(records, read_bytes(memory, fields, count * record_size));
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = i * record_size;
        VANTREL_TRY(name_address, checked_pointer(load_u64(records, record + layout.field_name),
                                                  fields + record + layout.field_name));
        // Records without a name are skipped and do not appear in the error list.
        if (name_address == 0) continue;
        VANTREL_TRY(field_name, read_c_string(memory, name_address, kMonoNameLimit));
        if (field_name != name) {
          seen.push_back(std::move(field_name));
          continue;
        }
        // attrs stays 0 when the type pointer is null, so such a field is treated as an instance
        // field.
        FieldInfo field{load_u32(records, record + layout.field_offset), 0};
        VANTREL_TRY(type, checked_pointer(load_u64(records, record + layout.field_type),
                                          fields + record + layout.field_type));
        if (type != 0) {
          VANTREL_TRY(attrs, read_u16(memory, type + layout.type_attrs));
          field.attrs = attrs;
        }
        view.remember_field(klass, name, field);
        return field;
      }
    }
    VANTREL_TRY(parent, read_pointer(memory, current + layout.class_parent));
    current = parent;
  }
  // The error names the class the lookup started from, not the ancestor where the walk ended.
  VANTREL_TRY(class_name, class_simple_name(view, klass));
  return Error{
      fmt::format("поле {} не найдено в классе {} (есть: {})", name, class_name, fmt::join(seen, ", "))};
}

Result<Address> static_data_of(MonoView& view, Address klass) {
  MemoryReader& memory = view.memory();
  const MonoLayout& layout = view.layout();
  VANTREL_TRY(runtime_info, read_pointer(memory, klass + layout.class_runtime_info));
  // No runtime info means no vtable for any domain yet.
  if (runtime_info == 0) {
    VANTREL_TRY(class_name, class_simple_name(view, klass));
    return Error{fmt::format("класс {} ещё не инициализирован", class_name)};
  }
  VANTREL_TRY(max_domain, read_u16(memory, runtime_info + layout.runtime_info_max_domain));
  const Address vtables = runtime_info + layout.runtime_info_domain_vtables;
  Address vtable = 0;
  // The domain vtable array is indexed by domain id and holds max_domain + 1 slots; our slot is
  // read only when it lies within them.
  if (max_domain >= view.domain_id()) {
    VANTREL_TRY(own, read_pointer(memory, vtables + Address{view.domain_id()} * 8));
    vtable = own;
  }
  if (vtable == 0) {
    // Not in our domain's slot: accept the one domain that has a vtable.
    // One pointer at a time, so that a slot we cannot read is named in the error (the page cache keeps
    // this cheap).
    std::size_t found = 0;
    // Inclusive of max_domain. Example: max_domain 2 with slots {0, A, B} gives found 2 and an
    // error; {0, A, 0} picks A.
    for (Address i = 0; i <= max_domain; ++i) {
      VANTREL_TRY(candidate, read_pointer(memory, vtables + i * 8));
      if (candidate == 0) continue;
      vtable = candidate;
      ++found;
    }
    if (found != 1) {
      VANTREL_TRY(class_name, class_simple_name(view, klass));
      return Error{fmt::format("у класса {} {} vtable в доменах", class_name, found)};
    }
  }
  VANTREL_TRY(flags, read_u8(memory, vtable + layout.vtable_flags));
  if ((flags & layout.vtable_statics_mask) == 0) {
    VANTREL_TRY(class_name, class_simple_name(view, klass));
    return Error{fmt::format("у класса {} нет статических полей", class_name)};
  }
  VANTREL_TRY(raw_size, read_u32(memory, klass + layout.class_vtable_size));
  // Read as signed so a garbage value with the top bit set fails the bound instead of becoming a
  // huge offset.
  const auto vtable_size = static_cast<std::int32_t>(raw_size);
  if (vtable_size < 0 || vtable_size > kMaxVtableSize)
    return Error{fmt::format("размер vtable {} — смещения не те", vtable_size)};
  // The storage pointer sits in the slot just after the last method slot: with 10 slots it is read
  // at vtable + vtable_slots + 80.
  return read_pointer(memory, vtable + layout.vtable_slots + Address(vtable_size) * 8);
}

Result<Address> class_of_object(MonoView& view, Address object) {
  // An object's first word is its vtable, and a vtable's first word is its class.
  VANTREL_TRY(vtable, read_pointer(view.memory(), object));
  if (vtable == 0) return Error{fmt::format("у объекта {} нет vtable", hex(object))};
  VANTREL_TRY(klass, read_pointer(view.memory(), vtable));
  if (klass == 0) return Error{fmt::format("у vtable {} нет класса", hex(vtable))};
  return klass;
}

Result<Address> read_static_pointer(MonoView& view, Address klass, std::string_view field) {
  VANTREL_TRY(info, find_field(view, klass, field));
  if ((info.attrs & kFieldAttrStatic) == 0) return Error{fmt::format("поле {} не статическое", field)};
  VANTREL_TRY(storage, static_data_of(view, klass));
  // static_data_of returns 0 while the storage is not allocated, which would make the read below
  // land near address 0.
  if (storage == 0) {
    VANTREL_TRY(class_name, class_simple_name(view, klass));
    return Error{fmt::format("статики класса {} не выделены", class_name)};
  }
  return read_pointer(view.memory(), storage + info.offset);
}

Result<Address> instance_field_address(MonoView& view, Address object, std::string_view field) {
  // Checked before any read, so a null object never reaches class_of_object.
  if (object == 0) return Error{fmt::format("поле {} у пустого объекта", field)};
  VANTREL_TRY(klass, class_of_object(view, object));
  VANTREL_TRY(info, find_field(view, klass, field));
  if ((info.attrs & kFieldAttrStatic) != 0) return Error{fmt::format("поле {} статическое", field)};
  // The field offset already counts the object header, so it is added to the object address as is.
  return object + info.offset;
}

}  // namespace vantrel::memory
