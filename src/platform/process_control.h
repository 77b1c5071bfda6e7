#pragma once

#include "util/result.h"

namespace vantrel::platform {

// Replaces this process with a fresh start of the same executable, with no arguments but `keep_flag`
// when it is not null. Returns only on failure.
Status restart_self(const char* keep_flag);

}  // namespace vantrel::platform
