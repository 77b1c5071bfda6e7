#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "memory/mono/layout.h"
#include "memory/process/memory_reader.h"
#include "memory/process/page_cache.h"

namespace vantrel::memory {

// Where a field's data lies (object header included for instance fields) and its type attributes.
struct FieldInfo {
  std::uint32_t offset = 0;
  std::uint16_t attrs = 0;
};

struct AssemblyEntry {
  std::string name;
  Address image = 0;
};

// The game's Mono runtime opened for one command call. Reads go through a page cache of its own, so the
// view must not outlive the call; it belongs to one thread.
class MonoView {
 public:
  MonoView(MemoryReader& reader, PageCache cache, ModuleInfo module, const MonoLayout& layout,
           Address root_domain);

  MemoryReader& memory() { return cache_; }
  // The reader the view was opened on, without the cache.
  MemoryReader& reader() { return *reader_; }
  const ModuleInfo& module() const { return module_; }
  const MonoLayout& layout() const { return *layout_; }
  Address root_domain() const { return root_domain_; }
  std::uint32_t domain_id() const { return 0; }

  const FieldInfo* cached_field(Address klass, std::string_view name) const;
  void remember_field(Address klass, std::string_view name, FieldInfo field);

 private:
  MemoryReader* reader_;
  PageCache cache_;
  ModuleInfo module_;
  const MonoLayout* layout_;
  Address root_domain_;
  std::unordered_map<Address, std::unordered_map<std::string, FieldInfo>> field_cache_;
};

// The Mono view of the game, nullopt while Mono is not loaded or has no root domain yet, or an error
// (an unknown Mono build among them).
Result<std::optional<MonoView>> open_mono(MemoryReader& reader, std::span<const ModuleInfo> modules);

// The root domain's assemblies in list order.
Result<std::vector<AssemblyEntry>> list_assemblies(MonoView& view);

// The image of the first assembly named exactly `name`, or nullopt.
Result<std::optional<Address>> find_assembly(MonoView& view, std::string_view name);

}  // namespace vantrel::memory
