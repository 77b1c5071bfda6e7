/*
 * Opens the game's Mono runtime and walks its root domain's assemblies. open_mono finds the module
 * by name, matches its build against the layout table using header values read straight from the
 * reader, and only then builds a page cache. Through that cache it locates mono_get_root_domain's
 * export, decodes the global it loads, and reads the root domain, checking that its id is 0. The
 * MonoView it returns owns that page cache and the field cache that find_field fills through
 * cached_field and remember_field.
 */
#include "memory/mono/mono_view.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>

#include "memory/process/pe_exports.h"
#include "memory/process/remote_reads.h"
#include "memory/try.h"
#include "util/ascii.h"
#include "util/text.h"

namespace vantrel::memory {

namespace {

// Compared without regard to case.
constexpr std::string_view kMonoModuleName = "mono-2.0-bdwgc.dll";
// Bounds the walk of the assembly list, so a list that loops back on itself ends in an error.
constexpr std::size_t kMaxAssemblies = 1000;

// Empty names fail too, which catches a name pointer read at the wrong offset.
bool is_printable_ascii(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// `mono_get_root_domain` must be `mov rax, [rip + d]; ret`; returns the address of the variable it loads.
Result<Address> root_domain_variable(MemoryReader& memory, Address function) {
  // Seven bytes of the load instruction plus the one-byte return.
  std::array<std::uint8_t, 8> code;
  VANTREL_CHECK(read_into(memory, function, code));
  if (code[0] != 0x48 || code[1] != 0x8B || code[2] != 0x05 || code[7] != 0xC3)
    return Error{fmt::format("mono_get_root_domain не того вида: [{:02X}]", fmt::join(code, ", "))};
  // Bytes 3 to 6 hold the signed 32-bit displacement.
  const auto displacement = static_cast<std::int32_t>(load_u32(code, 3));
  // The displacement is relative to the end of the 7-byte instruction. Example: function at 0x1000
  // with displacement -0x10 gives 0x1000 + 7 - 0x10 = 0xFF7.
  return function + 7 + static_cast<Address>(static_cast<std::int64_t>(displacement));
}

}  // namespace

MonoView::MonoView(MemoryReader& reader, PageCache cache, ModuleInfo module, const MonoLayout& layout,
                   Address root_domain)
    : reader_(&reader),
      cache_(std::move(cache)),
      module_(std::move(module)),
      layout_(&layout),
      root_domain_(root_domain) {}

const FieldInfo* MonoView::cached_field(Address klass, std::string_view name) const {
  const auto of_class = field_cache_.find(klass);
  if (of_class == field_cache_.end()) return nullptr;
  // Looks in the class's own map, so both the class and the name must have been remembered.
  const auto field = of_class->second.find(std::string(name));
  return field == of_class->second.end() ? nullptr : &field->second;
}

void MonoView::remember_field(Address klass, std::string_view name, FieldInfo field) {
  // Replaces any earlier record for the same class and name.
  field_cache_[klass].insert_or_assign(std::string(name), field);
}

Result<std::optional<MonoView>> open_mono(MemoryReader& reader, std::span<const ModuleInfo> modules) {
  // The length check lets the case-insensitive comparison run only on names of equal length.
  const auto mono = std::ranges::find_if(modules, [](const ModuleInfo& module) {
    return module.name.size() == kMonoModuleName.size() &&
           ascii::equal_ignoring_case(module.name, kMonoModuleName);
  });
  // A missing module means Mono is not loaded yet, reported as nullopt.
  if (mono == modules.end()) return std::optional<MonoView>{};

  // Until the build is recognised, read its header values and nothing around them: no page cache yet.
  VANTREL_TRY(nt, nt_headers_of(reader, mono->base));
  VANTREL_TRY(stamp, read_u32(reader, nt + kPeTimeDateStamp));
  VANTREL_TRY(image_size, read_u32(reader, nt + kPeSizeOfImage));
  const MonoLayout* layout = find_mono_layout(stamp, image_size);
  if (layout == nullptr)
    return Error{
        fmt::format("неизвестная сборка Mono (TimeDateStamp {}, SizeOfImage {}) — игра обновилась, таблицу "
                    "смещений сверить "
                    "заново",
                    hex(stamp), hex(image_size))};

  PageCache memory(reader);
  VANTREL_TRY(function, find_export(memory, mono->base, nt, "mono_get_root_domain"));
  VANTREL_TRY(variable, root_domain_variable(memory, function));
  VANTREL_TRY(root, read_pointer(memory, variable));
  // A null root domain means the runtime has not created it yet, so this is nullopt rather than an
  // error.
  if (root == 0) return std::optional<MonoView>{};

  VANTREL_TRY(domain_id, read_u32(memory, root + layout->domain_id));
  // The root domain's id must be 0; any other value means the domain offsets do not fit this
  // build.
  if (domain_id != 0)
    return Error{fmt::format("у корневого домена id {}, ожидался 0 — смещения не те",
                             static_cast<std::int32_t>(domain_id))};
  return std::optional<MonoView>(std::in_place, reader, std::move(memory), *mono, *layout, root);
}

Result<std::vector<AssemblyEntry>> list_assemblies(MonoView& view) {
  MemoryReader& memory = view.memory();
  const MonoLayout& layout = view.layout();
  std::vector<AssemblyEntry> assemblies;
  VANTREL_TRY(node, read_pointer(memory, view.root_domain() + layout.domain_assemblies));
  // Each list node holds the assembly pointer in its first word and the next node at +8.
  for (std::size_t visited = 0; node != 0; ++visited) {
    if (visited == kMaxAssemblies) return Error{"список сборок домена не кончается — смещения не те"};
    VANTREL_TRY(assembly, read_pointer(memory, node));
    // A node with a null assembly is passed over, but the walk still moves to the next node.
    if (assembly != 0) {
      VANTREL_TRY(name_address, read_pointer(memory, assembly + layout.assembly_name));
      VANTREL_TRY(name, read_c_string(memory, name_address, kMonoNameLimit));
      if (!is_printable_ascii(name))
        return Error{fmt::format("имя сборки не ASCII: {} — смещения не те", text::quoted(name))};
      VANTREL_TRY(image, read_pointer(memory, assembly + layout.assembly_image));
      assemblies.push_back(AssemblyEntry{std::move(name), image});
    }
    VANTREL_TRY(next, read_pointer(memory, node + 8));
    node = next;
  }
  return assemblies;
}

// The comparison is exact and case-sensitive.
Result<std::optional<Address>> find_assembly(MonoView& view, std::string_view name) {
  VANTREL_TRY(assemblies, list_assemblies(view));
  for (const AssemblyEntry& assembly : assemblies)
    if (assembly.name == name) return std::optional<Address>(assembly.image);
  return std::optional<Address>{};
}

}  // namespace vantrel::memory
