/*
 * Opens Mono, finds the game assembly's image and builds its class map once, so later class
 * lookups search that map instead of rescanning the image's hash table.
 */
#include "memory/mono/game_context.h"

#include "memory/try.h"

namespace vantrel::memory {

Result<std::optional<GameContext>> open_game_context(MemoryReader& reader) {
  VANTREL_TRY(modules, reader.list_modules());
  VANTREL_TRY(mono, open_mono(reader, modules));
  // Mono not loaded or the assembly absent is reported as nullopt, not as an error.
  if (!mono) return std::optional<GameContext>{};
  VANTREL_TRY(image, find_assembly(*mono, kGameAssembly));
  if (!image) return std::optional<GameContext>{};
  VANTREL_TRY(classes, build_class_map(*mono, *image));
  return std::optional<GameContext>(GameContext{std::move(*mono), std::move(classes)});
}

Result<Address> class_lookup(const GameContext& context, std::string_view full_name) {
  return class_in_map(context.classes, full_name);
}

}  // namespace vantrel::memory
