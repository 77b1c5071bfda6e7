#pragma once

#include <functional>
#include <string_view>

#include "util/result.h"

namespace vantrel::shell {

// Opens an http or https address in the user's default browser through the desktop's standard
// opener. Any other kind of address (files, other programs' schemes) is refused. `done` is called
// once, on the main loop.
void open_url(std::string_view url, std::function<void(Status)> done);

}  // namespace vantrel::shell
