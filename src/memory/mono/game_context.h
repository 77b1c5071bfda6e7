#pragma once

#include <optional>
#include <string_view>

#include "memory/mono/class_map.h"
#include "memory/mono/mono_view.h"

namespace vantrel::memory {

inline constexpr std::string_view kGameAssembly = "Assembly-CSharp";

// Mono and the classes of the game's own assembly: where every game reader starts, for one command call.
struct GameContext {
  MonoView view;
  ClassMap classes;
};

// nullopt while Mono is not loaded or the game's assembly is not in the domain yet.
Result<std::optional<GameContext>> open_game_context(MemoryReader& reader);

// The game class named `full_name`, else "класс {} не найден".
Result<Address> class_lookup(const GameContext& context, std::string_view full_name);

}  // namespace vantrel::memory
