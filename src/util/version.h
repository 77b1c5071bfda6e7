#pragma once

#include <string_view>

namespace vantrel {

// The running program's version. The executable names it once at start, before any thread; parts
// linked without an executable (the tests) see the project's version.
std::string_view program_version();
void set_program_version(std::string_view version);

}  // namespace vantrel
