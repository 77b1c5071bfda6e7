#pragma once

#include <string_view>

#include "util/result.h"

namespace vantrel::platform::linux_impl {

// Writes all of `data` to `fd`. Interrupted writes are retried; a write that makes no progress is an
// error. The error text is the system's.
Status write_all(int fd, std::string_view data);

}  // namespace vantrel::platform::linux_impl
