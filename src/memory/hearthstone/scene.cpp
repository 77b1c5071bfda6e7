#include "memory/hearthstone/scene.h"

#include "memory/hearthstone/singleton.h"
#include "memory/managed/object_fields.h"
#include "memory/try.h"

namespace vantrel::memory {

// Reads SceneMgr's m_mode, giving the default Scene (mode 0, gate closed) before SceneMgr exists.
Result<Scene> read_scene(GameContext& context) {
  VANTREL_TRY(scene_mgr, game_singleton(context, "SceneMgr"));
  if (scene_mgr == 0) return Scene{};
  VANTREL_TRY(mode, i32_field(context.view, scene_mgr, "m_mode"));
  // The gate is open for every mode except 0, 1, 2 and 4, including negative or unlisted values.
  return Scene{mode, mode != 0 && mode != 1 && mode != 2 && mode != 4};
}

}  // namespace vantrel::memory
