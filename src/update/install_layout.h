#pragma once

#include <filesystem>
#include <string>

#include "util/result.h"

namespace vantrel::update {

// An installed program on disk:
//   <root>/<version>/vantrel   one folder per version
//   <root>/current -> <version>   what the launcher (<prefix>/bin/vantrel) starts
//   <root>/previous -> <version>  the version before, kept for a roll-back
struct Installation {
  std::filesystem::path root;
  std::filesystem::path version_folder;  // the running one
};

inline constexpr const char* kExecutableName = "vantrel";

// The installation the running `executable` belongs to. A copy that runs from elsewhere (a build
// folder) cannot update itself, and the text says what to do instead.
Result<Installation> find_installation(const std::filesystem::path& executable);

// Unpacks `package` as `<root>/<version>` beside the running version and switches `current` to it in
// one rename; the running version becomes `previous` and older ones are removed. Until the switch
// nothing the launcher uses changes: a failure leaves the running install as it was. Answers the new
// version's executable.
Result<std::filesystem::path> install_version(const Installation& installation,
                                              const std::filesystem::path& package,
                                              const std::string& version);

}  // namespace vantrel::update
