/*
 * Reads typed instance fields of a managed object by name. Each helper gets the field's address
 * from instance_field_address and reads the value there; string_field follows the reference on
 * into read_managed_string.
 */
#include "memory/managed/object_fields.h"

#include "memory/managed/managed_string.h"
#include "memory/mono/fields.h"
#include "memory/process/remote_reads.h"
#include "memory/try.h"

namespace vantrel::memory {

Result<Address> pointer_field(MonoView& view, Address object, std::string_view field) {
  VANTREL_TRY(at, instance_field_address(view, object, field));
  return read_pointer(view.memory(), at);
}

Result<std::int32_t> i32_field(MonoView& view, Address object, std::string_view field) {
  VANTREL_TRY(at, instance_field_address(view, object, field));
  VANTREL_TRY(value, read_u32(view.memory(), at));
  // The raw 32 bits are reinterpreted as signed.
  return static_cast<std::int32_t>(value);
}

Result<std::uint64_t> u64_field(MonoView& view, Address object, std::string_view field) {
  VANTREL_TRY(at, instance_field_address(view, object, field));
  return read_u64(view.memory(), at);
}

Result<bool> bool_field(MonoView& view, Address object, std::string_view field) {
  VANTREL_TRY(at, instance_field_address(view, object, field));
  VANTREL_TRY(value, read_u8(view.memory(), at));
  // Any non-zero byte reads as true.
  return value != 0;
}

Result<std::optional<std::string>> string_field(MonoView& view, Address object, std::string_view field) {
  VANTREL_TRY(string, pointer_field(view, object, field));
  // A null string reference gives nullopt rather than an error.
  return read_managed_string(view, string);
}

}  // namespace vantrel::memory
