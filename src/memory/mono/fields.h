#pragma once

#include <string_view>

#include "memory/mono/mono_view.h"

namespace vantrel::memory {

// How many classes a field lookup looks at: the class and 63 ancestors.
inline constexpr std::size_t kMaxFieldLookupDepth = 64;

// The field named `name` of `klass` or of the nearest ancestor that has it; cached in the view.
Result<FieldInfo> find_field(MonoView& view, Address klass, std::string_view name);

// The class's static field storage in the root domain (0 while it is not allocated).
Result<Address> static_data_of(MonoView& view, Address klass);

Result<Address> class_of_object(MonoView& view, Address object);

// The object reference held by the static field `field` of `klass` (may be 0).
Result<Address> read_static_pointer(MonoView& view, Address klass, std::string_view field);

// Where the data of the instance field `field` of `object` lies.
Result<Address> instance_field_address(MonoView& view, Address object, std::string_view field);

}  // namespace vantrel::memory
