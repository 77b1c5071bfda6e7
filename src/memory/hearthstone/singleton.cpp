/*
 * Looks up a game class by name through the context and reads the object pointer held in its
 * static s_instance field.
 */
#include "memory/hearthstone/singleton.h"

#include "memory/mono/fields.h"
#include "memory/try.h"

namespace vantrel::memory {

Result<Address> game_singleton(GameContext& context, std::string_view class_name) {
  VANTREL_TRY(klass, class_lookup(context, class_name));
  return read_static_pointer(context.view, klass, "s_instance");
}

}  // namespace vantrel::memory
