/*
 * Sets the build's version, which run reads for --version and updates.
 */
#include "app/application.h"
#include "util/version.h"

int main(int argc, char** argv) {
  vantrel::set_program_version(VANTREL_PROGRAM_VERSION);
  return vantrel::app::run(argc, argv);
}
