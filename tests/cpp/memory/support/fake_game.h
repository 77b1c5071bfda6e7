#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "memory/mono/layout.h"
#include "memory/process/image_reader.h"

namespace vantrel::memory::testing {

// Where the synthetic game lives: plausible 64-bit addresses clear of what a Linux process (and the
// sanitizers' shadow memory) uses, so a child process can map them as they are.
inline constexpr Address kExecutableBase = 0x4000'0000;
inline constexpr Address kMonoBase = 0x6FFA'3C00'0000;
inline constexpr Address kHeapBase = 0x3A50'0000'0000;

struct FieldSpec {
  std::string name{};
  std::uint32_t offset = 0;
  std::uint16_t attrs = 0;
};

struct ClassSpec {
  std::string name_space{};
  std::string name{};
  std::uint8_t kind = kClassKindDefinition;
  Address parent = 0;
  Address nested_in = 0;
  Address generic_definition = 0;  // kind 3: the definition class, which holds the field count
  std::vector<FieldSpec> fields{};
  std::uint32_t instance_size = 0x10;
  std::optional<std::uint32_t> bucket{};  // else by a hash of the full name
};

// Static field storage of a class and the runtime info and vtables that lead there.
struct StaticsSpec {
  std::uint32_t vtable_size = 4;
  std::uint16_t max_domain = 0;
  std::vector<std::uint16_t> domains = {0};  // domains that hold a vtable
  bool statics_flag = true;
  bool allocated = true;
  std::uint32_t storage_size = 0x40;
};
struct Statics {
  Address runtime_info = 0;
  std::vector<Address> vtables;  // by entry of StaticsSpec::domains
  Address storage = 0;
};

// A region and, for a module, the file name it is mapped from.
struct HostedRegion {
  MemoryRegion region;
  std::string file_name;  // empty: anonymous memory
};

// A synthetic image of the game's memory: the Mono module (a PE image with its export table and
// `mono_get_root_domain`), the root domain, assemblies, class caches, classes, fields, vtables and static
// storage, laid out at the offsets of the known Mono build.
class FakeGame {
 public:
  struct Options {
    std::string mono_file_name = "mono-2.0-bdwgc.dll";
    std::uint32_t time_date_stamp = 0x698A5F06;
    std::uint32_t size_of_image = 0xA42000;
  };
  FakeGame() : FakeGame(Options{}) {}
  explicit FakeGame(Options options);

  const MonoLayout& layout() const { return layout_; }
  Address nt_headers() const { return kMonoBase + kNtOffset; }
  Address export_directory() const { return export_directory_; }
  Address root_domain_function() const { return kMonoBase + kRootDomainFunctionRva; }
  Address root_domain_variable() const { return kMonoBase + kRootDomainVariableRva; }
  Address root_domain() const { return root_domain_; }

  // Rewrites the export table with these names (in this order) and function addresses.
  void set_exports(const std::vector<std::pair<std::string, Address>>& exports);

  // Appends an assembly to the root domain; returns its image.
  Address add_assembly(std::string_view name, std::uint32_t buckets = 31);
  Address assembly_record(Address image) const { return assemblies_.at(image); }
  Address add_class(Address image, const ClassSpec& spec);
  Statics add_statics(Address klass, const StaticsSpec& spec = {});
  // A managed object of `klass` with room for `size` bytes (header included).
  Address add_object(Address klass, std::uint32_t size = 0x40);

  Address alloc(std::size_t size);            // zeroed heap memory
  Address alloc_in_module(std::size_t size);  // zeroed memory inside the Mono module
  Address put_string(std::string_view text);  // NUL-terminated, on the heap
  void put_bytes(Address address, std::span<const std::uint8_t> bytes);
  void put_u8(Address address, std::uint8_t value);
  void put_u16(Address address, std::uint16_t value);
  void put_u32(Address address, std::uint32_t value);
  void put_u64(Address address, std::uint64_t value);
  std::uint64_t get_u64(Address address) const;
  std::span<const std::uint8_t> bytes(Address address, std::size_t size) const {
    return {at(address, size), size};
  }

  const std::vector<HostedRegion>& regions() const { return regions_; }
  std::vector<ModuleInfo> modules() const;
  ImageReader reader() const;

  static constexpr Address kNtOffset = 0x80;
  static constexpr Address kRootDomainFunctionRva = 0x1000;
  static constexpr Address kRootDomainVariableRva = 0x1800;
  static constexpr Address kModuleFixedSize = 0x2000;

 private:
  std::uint8_t* at(Address address, std::size_t size);
  const std::uint8_t* at(Address address, std::size_t size) const;
  Address vtable_of(Address klass);

  Options options_;
  MonoLayout layout_;
  std::vector<HostedRegion> regions_;  // executable, Mono module, heap
  Address root_domain_ = 0;
  Address export_directory_ = 0;
  std::map<Address, Address> assemblies_;      // image -> assembly record
  std::map<Address, std::string> full_names_;  // class -> full name
  std::map<Address, Address> vtables_;         // class -> a vtable of it
};

}  // namespace vantrel::memory::testing
