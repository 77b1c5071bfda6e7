/*
 * Builds a synthetic image of the game's memory in three byte vectors (executable, Mono module,
 * heap), each at a fixed base address, and writes Mono runtime structures into them at the offsets
 * of the first known Mono layout. Allocation bumps a region's end and grows its vector with zeroed
 * bytes, so each new record starts zeroed and 16-aligned. Every access goes through at(), which
 * finds the one region holding the whole range. The constructor lays down the headers, exports and
 * root domain; add_assembly must come before add_class, and add_class before add_statics and
 * add_object for that class.
 */
#include "support/fake_game.h"

#include <cstring>
#include <functional>
#include <stdexcept>

namespace vantrel::memory::testing {

namespace {
// Indices into regions_; they hold only because the constructor pushes the executable, module and
// heap regions in this order.
constexpr std::size_t kExecutableRegion = 0;
constexpr std::size_t kModuleRegion = 1;
constexpr std::size_t kHeapRegion = 2;
constexpr std::size_t kClassRecordSize = 0x120;

// Rounds up to a multiple of alignment, e.g. 0x13 with alignment 16 gives (0x13 + 15) / 16 * 16 =
// 0x20.
Address align_up(Address value, Address alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// Returns the next 16-aligned address after the region's end and grows the vector over size bytes
// there, padding included, all zeroed; e.g. with 0x1C bytes used and size 8, start is base + 0x20
// and the vector grows to 0x28. Growth may reallocate, so pointers from at() do not survive an
// allocation.
Address bump(std::vector<std::uint8_t>& bytes, Address base, std::size_t size) {
  const Address start = align_up(base + bytes.size(), 16);
  bytes.resize(start - base + size, 0);
  return start;
}
}  // namespace

// The module region starts at kModuleFixedSize bytes, so the headers, the root domain function and
// its variable at their fixed RVAs already lie inside it before any alloc_in_module.
FakeGame::FakeGame(Options options) : options_(std::move(options)), layout_(known_mono_builds()[0]) {
  regions_.push_back(
      {MemoryRegion{kExecutableBase, std::vector<std::uint8_t>(0x1000, 0)}, "Hearthstone.exe"});
  regions_.push_back(
      {MemoryRegion{kMonoBase, std::vector<std::uint8_t>(kModuleFixedSize, 0)}, options_.mono_file_name});
  regions_.push_back({MemoryRegion{kHeapBase, {}}, ""});
  put_u16(kExecutableBase, 0x5A4D);

  // DOS header, NT headers, optional header of a 64-bit DLL.
  put_u16(kMonoBase, 0x5A4D);
  // Holds kNtOffset, the same offset nt_headers() adds to kMonoBase, so following it lands on the
  // headers written below.
  put_u32(kMonoBase + 60, static_cast<std::uint32_t>(kNtOffset));
  const Address nt = nt_headers();
  put_u32(nt, 0x00004550);
  put_u16(nt + 4, 0x8664);
  // Only the time stamp and the image size come from Options; the host's unknown-build stage
  // changes size_of_image alone.
  put_u32(nt + 8, options_.time_date_stamp);
  put_u16(nt + 20, 0xF0);
  put_u16(nt + 22, 0x2022);
  put_u16(nt + 24, 0x20B);
  put_u32(nt + 80, options_.size_of_image);
  put_u32(nt + 132, 16);

  // mov rax, [rip + d]; ret, loading the root domain variable; other exports are a bare ret.
  const Address function = root_domain_function();
  // The displacement is taken from the end of the 7-byte mov, e.g. 0x1800 - (0x1000 + 7) = 0x7F9,
  // so the load reads root_domain_variable().
  const auto displacement = static_cast<std::uint32_t>(root_domain_variable() - (function + 7));
  const std::uint8_t code[] = {0x48, 0x8B, 0x05, 0, 0, 0, 0, 0xC3};
  put_bytes(function, code);
  put_u32(function + 3, displacement);
  // One bare ret 0x10 bytes past the function serves both other exports.
  put_u8(function + 0x10, 0xC3);
  set_exports({{"mono_assembly_foreach", function + 0x10},
               {"mono_get_root_domain", function},
               {"mono_thread_attach", function + 0x10}});

  // The root domain is the first heap allocation; storing its address in the variable makes
  // mono_get_root_domain's code lead to it.
  root_domain_ = alloc(0x100);
  put_u32(root_domain_ + layout_.domain_id, 0);
  put_u64(root_domain_variable(), root_domain_);
}

void FakeGame::set_exports(const std::vector<std::pair<std::string, Address>>& exports) {
  const auto count = static_cast<std::uint32_t>(exports.size());
  const auto rva = [](Address address) { return static_cast<std::uint32_t>(address - kMonoBase); };
  // Each call allocates a fresh directory and fresh tables at the module's end and repoints the
  // header at them; earlier tables stay behind in the module.
  export_directory_ = alloc_in_module(40);
  const Address functions = alloc_in_module(exports.size() * 4);
  const Address names = alloc_in_module(exports.size() * 4);
  const Address ordinals = alloc_in_module(exports.size() * 2);
  // Functions are stored in reverse name order, so a lookup must go through the ordinals.
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto& [name, address] = exports[i];
    // With three names, i = 0 gets ordinal 2, so names[0] pairs with ordinals[0] = 2 and
    // functions[2] holds the first name's address.
    const std::uint32_t ordinal = count - 1 - i;
    // Module bytes start zeroed, so the extra byte is the name's NUL terminator.
    const Address text = alloc_in_module(name.size() + 1);
    put_bytes(text, std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
    put_u32(names + i * 4, rva(text));
    put_u16(ordinals + i * 2, static_cast<std::uint16_t>(ordinal));
    put_u32(functions + Address{ordinal} * 4, rva(address));
  }
  // The directory holds the function count and the name count (equal here), then the RVAs of the
  // three tables; nt_headers() + 136 receives the directory's own RVA.
  put_u32(export_directory_ + 20, count);
  put_u32(export_directory_ + 24, count);
  put_u32(export_directory_ + 28, rva(functions));
  put_u32(export_directory_ + 32, rva(names));
  put_u32(export_directory_ + 36, rva(ordinals));
  put_u32(nt_headers() + 136, rva(export_directory_));
}

Address FakeGame::add_assembly(std::string_view name, std::uint32_t buckets) {
  const Address assembly = alloc(0x70);
  const Address image = alloc(0x500);
  put_u64(assembly + layout_.assembly_name, put_string(name));
  put_u64(assembly + layout_.assembly_image, image);
  const Address table = image + layout_.image_class_cache;
  put_u32(table + layout_.hash_table_size, buckets);
  // add_class takes a modulo by this count, so it must be nonzero unless every class gets an
  // explicit bucket.
  put_u64(table + layout_.hash_table_slots, alloc(std::size_t{buckets} * 8));

  // A 16-byte list node: the assembly at offset 0 and the next node at offset 8.
  const Address node = alloc(16);
  put_u64(node, assembly);
  // Walks from the domain's list head along each next pointer to the first null link, so
  // assemblies stay in the order they were added.
  Address link = root_domain_ + layout_.domain_assemblies;
  while (get_u64(link) != 0) link = get_u64(link) + 8;
  put_u64(link, node);
  assemblies_[image] = assembly;
  return image;
}

Address FakeGame::add_class(Address image, const ClassSpec& spec) {
  const MonoLayout& l = layout_;
  const Address klass = alloc(kClassRecordSize);
  put_u8(klass + l.class_kind, spec.kind);
  put_u32(klass + l.class_instance_size, spec.instance_size);
  put_u64(klass + l.class_parent, spec.parent);
  put_u64(klass + l.class_nested_in, spec.nested_in);
  put_u64(klass + l.class_name_ptr, put_string(spec.name));
  put_u64(klass + l.class_namespace_ptr, put_string(spec.name_space));

  if (!spec.fields.empty()) {
    const Address records = alloc(spec.fields.size() * l.field_record_size);
    for (std::size_t i = 0; i < spec.fields.size(); ++i) {
      const Address record = records + i * l.field_record_size;
      const Address type = alloc(0x10);
      put_u16(type + l.type_attrs, spec.fields[i].attrs);
      put_u64(record + l.field_type, type);
      put_u64(record + l.field_name, put_string(spec.fields[i].name));
      put_u32(record + l.field_offset, spec.fields[i].offset);
    }
    put_u64(klass + l.class_fields, records);
  }
  // A generic instance reaches its definition through a small generic record and gets no field
  // count of its own.
  if (spec.kind == kClassKindGenericInstance) {
    const Address generic = alloc(0x10);
    put_u64(generic + l.generic_container_class, spec.generic_definition);
    put_u64(klass + l.class_generic_class, generic);
  } else {
    put_u32(klass + l.class_field_count, static_cast<std::uint32_t>(spec.fields.size()));
  }

  // e.g. Entry nested in System.Collections.Generic.Dictionary`2 becomes
  // System.Collections.Generic.Dictionary`2/Entry; full_names_.at throws if nested_in was not made
  // here.
  std::string full_name = spec.nested_in != 0       ? full_names_.at(spec.nested_in) + "/" + spec.name
                          : spec.name_space.empty() ? spec.name
                                                    : spec.name_space + "." + spec.name;
  const Address table = image + l.image_class_cache;
  // The count was written with put_u32 into zeroed memory, so the mask keeps just that value.
  const auto buckets = static_cast<std::uint32_t>(get_u64(table + l.hash_table_size) & 0xFFFFFFFF);
  // std::hash is implementation-defined, so the default bucket can differ between standard
  // libraries; spec.bucket pins it.
  const std::uint32_t bucket =
      spec.bucket.value_or(static_cast<std::uint32_t>(std::hash<std::string>{}(full_name) % buckets));
  // Collisions chain through class_next_cached; the new class goes at the chain's tail.
  Address link = get_u64(table + l.hash_table_slots) + Address{bucket} * 8;
  while (get_u64(link) != 0) link = get_u64(link) + l.class_next_cached;
  put_u64(link, klass);
  full_names_[klass] = std::move(full_name);
  return klass;
}

Statics FakeGame::add_statics(Address klass, const StaticsSpec& spec) {
  const MonoLayout& l = layout_;
  Statics statics;
  statics.runtime_info = alloc(l.runtime_info_domain_vtables + (std::size_t{spec.max_domain} + 1) * 8);
  put_u16(statics.runtime_info + l.runtime_info_max_domain, spec.max_domain);
  if (spec.allocated) statics.storage = alloc(spec.storage_size);
  for (const std::uint16_t domain : spec.domains) {
    // vtable_size + 1 slots: the extra last slot holds the statics storage, e.g. vtable_size 4
    // puts it at vtable_slots + 32; storage is 0 when not allocated.
    const Address vtable = alloc(l.vtable_slots + (std::size_t{spec.vtable_size} + 1) * 8);
    put_u64(vtable, klass);
    put_u8(vtable + l.vtable_flags, spec.statics_flag ? l.vtable_statics_mask : 0);
    put_u64(vtable + l.vtable_slots + Address{spec.vtable_size} * 8, statics.storage);
    put_u64(statics.runtime_info + l.runtime_info_domain_vtables + Address{domain} * 8, vtable);
    statics.vtables.push_back(vtable);
    // try_emplace keeps the first vtable per class, which add_object then uses.
    vtables_.try_emplace(klass, vtable);
  }
  put_u32(klass + l.class_vtable_size, spec.vtable_size);
  put_u64(klass + l.class_runtime_info, statics.runtime_info);
  return statics;
}

// Classes without statics get a one-slot vtable on first use, cached so all their objects share
// it.
Address FakeGame::vtable_of(Address klass) {
  if (auto it = vtables_.find(klass); it != vtables_.end()) return it->second;
  const Address vtable = alloc(layout_.vtable_slots + 8);
  put_u64(vtable, klass);
  return vtables_[klass] = vtable;
}

Address FakeGame::add_object(Address klass, std::uint32_t size) {
  const Address object = alloc(size);
  put_u64(object, vtable_of(klass));
  return object;
}

Address FakeGame::alloc(std::size_t size) {
  return bump(regions_[kHeapRegion].region.bytes, kHeapBase, size);
}

Address FakeGame::alloc_in_module(std::size_t size) {
  return bump(regions_[kModuleRegion].region.bytes, kMonoBase, size);
}

Address FakeGame::put_string(std::string_view text) {
  const Address address = alloc(text.size() + 1);
  put_bytes(address, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return address;
}

std::uint8_t* FakeGame::at(Address address, std::size_t size) {
  return const_cast<std::uint8_t*>(std::as_const(*this).at(address, size));
}

// A range crossing a region's end throws just as an unmapped address does.
const std::uint8_t* FakeGame::at(Address address, std::size_t size) const {
  for (const auto& hosted : regions_) {
    const MemoryRegion& region = hosted.region;
    if (address >= region.base && address - region.base + size <= region.bytes.size())
      return region.bytes.data() + (address - region.base);
  }
  throw std::out_of_range("FakeGame: address outside the image");
}

void FakeGame::put_bytes(Address address, std::span<const std::uint8_t> bytes) {
  // Empty spans skip at(), so a zero-length write never throws.
  if (!bytes.empty()) std::memcpy(at(address, bytes.size()), bytes.data(), bytes.size());
}

void FakeGame::put_u8(Address address, std::uint8_t value) {
  *at(address, 1) = value;
}

void FakeGame::put_u16(Address address, std::uint16_t value) {
  // Little-endian: put_u32 of 0x11223344 stores 44 33 22 11.
  for (std::size_t i = 0; i < 2; ++i) at(address, 2)[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void FakeGame::put_u32(Address address, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) at(address, 4)[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void FakeGame::put_u64(Address address, std::uint64_t value) {
  for (std::size_t i = 0; i < 8; ++i) at(address, 8)[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t FakeGame::get_u64(Address address) const {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) value |= std::uint64_t{at(address, 8)[i]} << (8 * i);
  return value;
}

std::vector<ModuleInfo> FakeGame::modules() const {
  std::vector<ModuleInfo> modules;
  for (const auto& hosted : regions_) {
    if (hosted.file_name.empty()) continue;
    // Size is the region's current length, so it includes later alloc_in_module growth.
    modules.push_back(ModuleInfo{hosted.file_name, "C:\\Games\\Hearthstone\\" + hosted.file_name,
                                 hosted.region.base, static_cast<std::uint32_t>(hosted.region.bytes.size())});
  }
  return modules;
}

ImageReader FakeGame::reader() const {
  std::vector<MemoryRegion> regions;
  // Regions are copied, so the reader is a snapshot that misses later writes.
  for (const auto& hosted : regions_) regions.push_back(hosted.region);
  return ImageReader(std::move(regions), modules());
}

}  // namespace vantrel::memory::testing
