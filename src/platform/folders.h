#pragma once

#include <filesystem>

#include "util/result.h"

namespace vantrel::platform {

// The application identifier that names the per-user folders.
inline constexpr const char* kAppIdentifier = "org.vantrel.Vantrel";

// Per-user folders of the program. They are resolved, not created.
Result<std::filesystem::path> log_folder();       // state folder/<identifier>/logs
Result<std::filesystem::path> data_folder();      // config folder/<identifier>
Result<std::filesystem::path> settings_folder();  // the same folder as data_folder()

}  // namespace vantrel::platform
