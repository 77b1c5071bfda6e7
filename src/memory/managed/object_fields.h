#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "memory/mono/mono_view.h"

namespace vantrel::memory {

// Instance fields of a managed object by name, read as the type the game gives them. A null object is
// the error "поле {} у пустого объекта".
Result<Address> pointer_field(MonoView& view, Address object, std::string_view field);
Result<std::int32_t> i32_field(MonoView& view, Address object, std::string_view field);
Result<std::uint64_t> u64_field(MonoView& view, Address object, std::string_view field);
Result<bool> bool_field(MonoView& view, Address object, std::string_view field);
// The text of a string field; nullopt when the field holds a null reference.
Result<std::optional<std::string>> string_field(MonoView& view, Address object, std::string_view field);

}  // namespace vantrel::memory
