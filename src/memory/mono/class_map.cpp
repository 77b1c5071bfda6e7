/*
 * Maps the full names of one Mono image's classes to their addresses by walking the image's class
 * hash table. Each bucket's chain of classes is followed through their next-cached links, and each
 * class is named from its own name, its enclosing classes and the outermost one's namespace.
 * class_in_map only looks in a built map, while find_class builds a new one on every call. Bounds
 * on bucket count, class count and nesting turn offsets that do not fit the running build into
 * errors rather than huge or endless reads.
 */
#include "memory/mono/class_map.h"

#include <fmt/format.h>

#include "memory/process/remote_reads.h"
#include "memory/try.h"

namespace vantrel::memory {

namespace {
constexpr std::uint32_t kMaxBuckets = 0x100000;
constexpr std::size_t kMaxClasses = 200000;

// Follows the pointer stored at `pointer_address` and reads the C string there, cut at
// kMonoNameLimit.
Result<std::string> name_at(MemoryReader& memory, Address pointer_address) {
  VANTREL_TRY(name, read_pointer(memory, pointer_address));
  return read_c_string(memory, name, kMonoNameLimit);
}
}  // namespace

Result<std::string> class_simple_name(MonoView& view, Address klass) {
  VANTREL_TRY(name, name_at(view.memory(), klass + view.layout().class_name_ptr));
  if (name.empty()) return Error{fmt::format("пустое имя у класса {} — смещения не те", hex(klass))};
  return name;
}

Result<std::string> class_full_name(MonoView& view, Address klass) {
  // The class's name, then each enclosing class's name in front of it, up to a top-level class.
  VANTREL_TRY(full, class_simple_name(view, klass));
  // Ends on the outermost class reached, whose namespace is used below; nested classes take their
  // namespace from it.
  Address current = klass;
  for (std::size_t depth = 0;; ++depth) {
    VANTREL_TRY(outer, read_pointer(view.memory(), current + view.layout().class_nested_in));
    if (outer == 0) break;
    // Checked only after a non-null enclosing class is found, so up to kMaxClassNesting enclosing
    // classes are accepted and one more is an error.
    if (depth == kMaxClassNesting)
      return Error{
          fmt::format("вложенность класса {} глубже {} — смещения не те", hex(klass), kMaxClassNesting)};
    VANTREL_TRY(outer_name, class_simple_name(view, outer));
    full.insert(0, outer_name + "/");
    current = outer;
  }
  // Example: Inner nested in Outer, namespace Game, gives "Outer/Inner" from the loop, then
  // "Game.Outer/Inner".
  VANTREL_TRY(name_space, name_at(view.memory(), current + view.layout().class_namespace_ptr));
  if (!name_space.empty()) full.insert(0, name_space + ".");
  return full;
}

Result<ClassMap> build_class_map(MonoView& view, Address image) {
  MemoryReader& memory = view.memory();
  const MonoLayout& layout = view.layout();
  const Address table = image + layout.image_class_cache;
  VANTREL_TRY(buckets, read_u32(memory, table + layout.hash_table_size));
  if (buckets < 1 || buckets > kMaxBuckets)
    return Error{fmt::format("размер кэша классов {} — смещения не те", buckets)};
  VANTREL_TRY(slots, read_pointer(memory, table + layout.hash_table_slots));
  // Each bucket head is an 8-byte pointer, so the whole bucket array comes in one read.
  VANTREL_TRY(heads, read_bytes(memory, slots, std::size_t{buckets} * 8));

  ClassMap classes;
  classes.reserve(buckets);
  std::size_t visited = 0;
  for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
    VANTREL_TRY(head, checked_pointer(load_u64(heads, bucket * 8), slots + bucket * 8));
    for (Address klass = head; klass != 0;) {
      // Counted across all buckets, so the limit bounds the whole table, looping chains included.
      if (visited++ == kMaxClasses) return Error{"классов больше предела — смещения не те"};
      VANTREL_TRY(name, class_full_name(view, klass));
      // A later class with the same full name replaces the earlier one.
      classes.insert_or_assign(std::move(name), klass);
      VANTREL_TRY(next, read_pointer(memory, klass + layout.class_next_cached));
      klass = next;
    }
  }
  return classes;
}

Result<Address> class_in_map(const ClassMap& classes, std::string_view full_name) {
  const auto found = classes.find(std::string(full_name));
  if (found == classes.end()) return Error{fmt::format("класс {} не найден", full_name)};
  return found->second;
}

Result<Address> find_class(MonoView& view, Address image, std::string_view full_name) {
  VANTREL_TRY(classes, build_class_map(view, image));
  return class_in_map(classes, full_name);
}

}  // namespace vantrel::memory
