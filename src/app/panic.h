#pragma once

namespace vantrel::app {

// Writes a fatal error to the program log at level "panic", then hands it on to what handled it
// before: uncaught exceptions (std::terminate) and fatal signals.
void install_panic_logging();

}  // namespace vantrel::app
