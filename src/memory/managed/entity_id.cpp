/*
 * Follows an account id object to its EntityId and reads the two 64-bit halves, high_ and low_.
 */
#include "memory/managed/entity_id.h"

#include "memory/managed/object_fields.h"
#include "memory/try.h"

namespace vantrel::memory {

Result<std::optional<EntityId>> read_entity_id(MonoView& view, Address account_id) {
  // A null account id object, or a null EntityId field inside it, gives nullopt rather than an
  // error.
  if (account_id == 0) return std::optional<EntityId>{};
  VANTREL_TRY(id, pointer_field(view, account_id, "<EntityId>k__BackingField"));
  if (id == 0) return std::optional<EntityId>{};
  VANTREL_TRY(high, u64_field(view, id, "high_"));
  VANTREL_TRY(low, u64_field(view, id, "low_"));
  return std::optional<EntityId>(EntityId{high, low});
}

}  // namespace vantrel::memory
