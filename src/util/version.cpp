/*
 * Holds the version in a function-local string, built from VANTREL_VERSION on first use and
 * overwritten by set_program_version.
 */
#include "util/version.h"

#include <string>

namespace vantrel {

namespace {

std::string& version() {
  static std::string value = VANTREL_VERSION;
  return value;
}

}  // namespace

std::string_view program_version() {
  return version();
}

void set_program_version(std::string_view value) {
  version() = std::string(value);
}

}  // namespace vantrel
