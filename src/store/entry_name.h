#pragma once

#include <string_view>

#include "util/result.h"

namespace vantrel::store {

// A store entry name is 1 to 80 bytes of A-Z, a-z, 0-9, "-" and ".", not starting with ".".
// A bad name answers "Недопустимое имя записи: "<name>"".
Status check_entry_name(std::string_view name);

}  // namespace vantrel::store
