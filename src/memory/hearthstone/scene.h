#pragma once

#include "memory/hearthstone/records.h"
#include "memory/mono/game_context.h"

namespace vantrel::memory {

// SceneMgr's mode; the scene gate is open in every mode but 0, 1, 2 and 4 (the game starting, logging in,
// and a game in progress).
Result<Scene> read_scene(GameContext& context);

}  // namespace vantrel::memory
