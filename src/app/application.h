#pragma once

namespace vantrel::app {

// The program from its entry to the end of its event loop; answers the process exit status.
int run(int argc, char** argv);

}  // namespace vantrel::app
