#pragma once

#include <cstdint>
#include <optional>

#include "memory/mono/mono_view.h"

namespace vantrel::memory {

// A 128-bit account identifier as the game keeps it.
struct EntityId {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  bool operator==(const EntityId&) const = default;
};

// The identifier held by an account id object (its `<EntityId>k__BackingField`); nullopt when the object
// or that field is null.
Result<std::optional<EntityId>> read_entity_id(MonoView& view, Address account_id);

}  // namespace vantrel::memory
