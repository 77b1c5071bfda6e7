#pragma once

#include <filesystem>

#include "util/result.h"

namespace vantrel::update {

// Unpacks a release package (a .tar.gz holding one top folder) into `destination`, which must not
// exist yet: the top folder's content lands directly in it. Refused, before anything is written for
// that entry: an absolute path, a ".." part, an entry outside the top folder, a link whose target
// leads outside it, and anything but files, folders and links. On failure the caller removes
// `destination`.
Status unpack_package(const std::filesystem::path& archive, const std::filesystem::path& destination);

}  // namespace vantrel::update
