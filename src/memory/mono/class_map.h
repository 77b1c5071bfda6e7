#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "memory/mono/mono_view.h"

namespace vantrel::memory {

// Full class name ("Namespace.Name", "Name", "Outer/Inner") to class address, for one image.
using ClassMap = std::unordered_map<std::string, Address>;

// How many enclosing classes class_full_name follows before it calls the chain garbage.
inline constexpr std::size_t kMaxClassNesting = 64;

Result<std::string> class_simple_name(MonoView& view, Address klass);
Result<std::string> class_full_name(MonoView& view, Address klass);

// Every class of the image's class cache by full name; of two with one name, the later in bucket order.
Result<ClassMap> build_class_map(MonoView& view, Address image);

// The class named `full_name` in `image`, else "класс {} не найден".
Result<Address> find_class(MonoView& view, Address image, std::string_view full_name);
Result<Address> class_in_map(const ClassMap& classes, std::string_view full_name);

}  // namespace vantrel::memory
