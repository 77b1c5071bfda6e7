#pragma once

#include <string_view>

#include "memory/mono/game_context.h"

namespace vantrel::memory {

// The object in the static `s_instance` of the game class `class_name` (0 before the game creates it).
Result<Address> game_singleton(GameContext& context, std::string_view class_name);

}  // namespace vantrel::memory
