/*
 * Runs the Mono walker over synthetic games built with FakeGame, each test reading the same game
 * through two sources: an in-memory image and a child process that holds it. Each test builds a
 * game, often damages a few of its bytes through the game's layout offsets, opens a MonoView over
 * GameMemory and checks either the values found or the exact error text. Walker functions are
 * called in dependency order: open the view, then assemblies, class maps, fields, statics and
 * objects. One test fixes the source to the image, because a looping chain would only repeat
 * cached reads.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

#include "memory/mono/class_map.h"
#include "memory/mono/fields.h"
#include "memory/mono/game_context.h"
#include "memory/process/remote_reads.h"
#include "support/counting_reader.h"
#include "support/game_memory.h"

// The Mono walker over a synthetic game, read both from memory and from a child process that holds it.
namespace vantrel::memory {
namespace {

using testing::ClassSpec;
using testing::FakeGame;
using testing::GameMemory;
using testing::Source;
using testing::StaticsSpec;

// Every TEST_P runs once per Source, since open builds its GameMemory from the current parameter.
class MonoWalker : public ::testing::TestWithParam<Source> {
 protected:
  GameMemory open(const FakeGame& game) { return GameMemory(game, GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(BothReaders, MonoWalker, ::testing::Values(Source::Image, Source::Process),
                         [](const auto& instance) { return testing::source_name(instance.param); });

std::vector<std::string> names_of(const std::vector<AssemblyEntry>& assemblies) {
  std::vector<std::string> names;
  for (const auto& assembly : assemblies) names.push_back(assembly.name);
  return names;
}

// Assemblies come back in the order they were added. find_assembly matches names case-sensitively,
// and an unknown name is a success holding nullopt rather than an error.
TEST_P(MonoWalker, OpensMonoAndListsTheDomainsAssemblies) {
  FakeGame game;
  const Address corlib = game.add_assembly("mscorlib");
  const Address csharp = game.add_assembly("Assembly-CSharp");
  game.add_assembly("Blizzard.T5.ServiceLocator");
  GameMemory memory = open(game);

  MonoView view = memory.view();
  EXPECT_EQ(view.root_domain(), game.root_domain());
  EXPECT_EQ(view.domain_id(), 0u);
  EXPECT_EQ(view.module().base, testing::kMonoBase);
  EXPECT_EQ(view.layout().time_date_stamp, 0x698A5F06u);

  auto assemblies = list_assemblies(view);
  ASSERT_TRUE(assemblies) << assemblies.error().text;
  EXPECT_EQ(names_of(assemblies.value()),
            (std::vector<std::string>{"mscorlib", "Assembly-CSharp", "Blizzard.T5.ServiceLocator"}));
  EXPECT_EQ(assemblies.value()[0].image, corlib);
  EXPECT_EQ(find_assembly(view, "Assembly-CSharp").value(), csharp);
  EXPECT_EQ(find_assembly(view, "assembly-csharp").value(), std::nullopt);
}

// Each case must open without error but find nothing: the module match ignores case yet needs the
// exact name, and a zero root-domain variable also counts as not loaded yet.
TEST_P(MonoWalker, NotLoadedYet) {
  struct Case {
    const char* what;
    std::string file_name;
    bool root_domain;
    bool loaded;
  };
  const Case cases[] = {
      {"the module name in another case", "MONO-2.0-Bdwgc.DLL", true, true},
      {"no Mono module", "mono-2.0-sgen.dll", true, false},
      {"a longer module name", "mono-2.0-bdwgc.dll.bak", true, false},
      {"no root domain yet", "mono-2.0-bdwgc.dll", false, false},
  };
  for (const Case& c : cases) {
    FakeGame game(FakeGame::Options{.mono_file_name = c.file_name});
    // Clears the root-domain variable so Mono is present but has no domain.
    if (!c.root_domain) game.put_u64(game.root_domain_variable(), 0);
    GameMemory memory = open(game);
    auto opened = memory.open();
    ASSERT_TRUE(opened) << c.what << ": " << opened.error().text;
    EXPECT_EQ(opened.value().has_value(), c.loaded) << c.what;
    auto context = open_game_context(memory.reader());
    ASSERT_TRUE(context) << c.what << ": " << context.error().text;
    // Without Mono there is no Assembly-CSharp, so the context is empty instead of an error.
    EXPECT_FALSE(context.value().has_value()) << c.what;  // no Assembly-CSharp either
  }
}

// Each case breaks one check open_mono makes, covering image size, root-domain function bytes,
// domain id and root-domain pointer, and the refusal must carry exactly that case's text.
TEST_P(MonoWalker, RefusesWhatIsNotTheKnownBuild) {
  struct Case {
    const char* what;
    FakeGame::Options options;
    std::function<void(FakeGame&)> damage;
    std::string error;
  };
  const Case cases[] = {
      {"same time stamp, other image size",
       {.size_of_image = 0xA43000},
       {},
       "неизвестная сборка Mono (TimeDateStamp 0x698A5F06, SizeOfImage 0xA43000) — игра обновилась, таблицу "
       "смещений сверить заново"},
      {"code that does not end in ret",
       {},
       [](FakeGame& g) { g.put_u8(g.root_domain_function() + 7, 0xC2); },
       "mono_get_root_domain не того вида: [48, 8B, 05, F9, 07, 00, 00, C2]"},
      {"a load into another register",
       {},
       [](FakeGame& g) { g.put_u8(g.root_domain_function() + 2, 0x0D); },
       "mono_get_root_domain не того вида: [48, 8B, 0D, F9, 07, 00, 00, C3]"},
      {"a root domain with another id",
       {},
       [](FakeGame& g) { g.put_u32(g.root_domain() + g.layout().domain_id, 0xFFFFFFFF); },
       "у корневого домена id -1, ожидался 0 — смещения не те"},
      {"a garbage root domain",
       {},
       [](FakeGame& g) { g.put_u64(g.root_domain_variable(), 0x8000'0000'0000); },
       "мусорный указатель 0x800000000000 по 0x6FFA3C001800"},
  };
  for (const Case& c : cases) {
    FakeGame game(c.options);
    if (c.damage) c.damage(game);
    GameMemory memory = open(game);
    testing::CountingReader counted(memory.reader());
    auto modules = counted.list_modules();
    ASSERT_TRUE(modules) << modules.error().text;
    auto opened = open_mono(counted, modules.value());
    ASSERT_FALSE(opened) << c.what;
    EXPECT_EQ(opened.error().text, c.error) << c.what;
  }
}

// For a build with an unknown time stamp, every read must end within 84 bytes past the NT headers,
// so the walker decides from the header alone and touches nothing else.
TEST_P(MonoWalker, AnUnknownBuildIsReadNoFurtherThanItsHeader) {
  FakeGame game({.time_date_stamp = 0x12345678});
  GameMemory memory = open(game);
  testing::CountingReader counted(memory.reader());
  auto modules = counted.list_modules();
  ASSERT_TRUE(modules);
  EXPECT_FALSE(open_mono(counted, modules.value()));
  ASSERT_FALSE(counted.reads.empty());
  for (const auto& read : counted.reads) EXPECT_LE(read.address + read.size, game.nt_headers() + 84);
}

// Damage goes into the Assembly-CSharp record of the domain's assembly list, and list_assemblies
// must fail with the given text.
TEST_P(MonoWalker, AssemblyListGarbage) {
  struct Case {
    const char* what;
    std::function<void(FakeGame&, Address assembly)> damage;
    std::string error;
  };
  const Case cases[] = {
      {"a list that loops",
       [](FakeGame& g, Address) {
         // The first node's word at +8 is made to point at that node, and the walker must report
         // the loop rather than walk it forever.
         const Address first = g.get_u64(g.root_domain() + g.layout().domain_assemblies);
         g.put_u64(first + 8, first);
       },
       "список сборок домена не кончается — смещения не те"},
      {"a name with control characters",
       [](FakeGame& g, Address assembly) {
         g.put_u64(assembly + g.layout().assembly_name, g.put_string("Assembly\t\"CSharp\""));
       },
       "имя сборки не ASCII: \"Assembly\\t\\\"CSharp\\\"\" — смещения не те"},
      {"an empty name",
       [](FakeGame& g, Address assembly) {
         // An empty name gets the same text as a non-ASCII one.
         g.put_u64(assembly + g.layout().assembly_name, g.put_string(""));
       },
       "имя сборки не ASCII: \"\" — смещения не те"},
  };
  for (const Case& c : cases) {
    FakeGame game;
    c.damage(game, game.assembly_record(game.add_assembly("Assembly-CSharp")));
    GameMemory memory = open(game);
    MonoView view = memory.view();
    auto assemblies = list_assemblies(view);
    ASSERT_FALSE(assemblies) << c.what;
    EXPECT_EQ(assemblies.error().text, c.error) << c.what;
  }
}

// Keys are namespace.name, with nested classes joined by "/" under the outer key. For duplicate
// names, the class in the later bucket wins (bucket 5 over 2), and within one bucket the
// later-added class wins.
TEST_P(MonoWalker, ClassMapKeys) {
  FakeGame game;
  const Address image = game.add_assembly("Assembly-CSharp", 7);
  const Address plain = game.add_class(image, {.name = "SceneMgr"});
  const Address spaced =
      game.add_class(image, {.name_space = "Blizzard.T5.Services", .name = "ServiceManager"});
  const Address outer = game.add_class(image, {.name_space = "Game", .name = "Menu"});
  // Nested classes carry a namespace of their own in Mono; the key ignores it.
  const Address inner = game.add_class(image, {.name_space = "Ignored", .name = "Item", .nested_in = outer});
  const Address deepest = game.add_class(image, {.name = "Slot", .nested_in = inner});
  const Address first_dup = game.add_class(image, {.name = "Twice", .bucket = 2});
  const Address later_dup = game.add_class(image, {.name = "Twice", .bucket = 5});
  game.add_class(image, {.name = "Again", .bucket = 3});
  const Address same_bucket_later = game.add_class(image, {.name = "Again", .bucket = 3});
  GameMemory memory = open(game);
  MonoView view = memory.view();

  auto classes = build_class_map(view, image);
  ASSERT_TRUE(classes) << classes.error().text;
  const ClassMap expected = {
      {"SceneMgr", plain},
      {"Blizzard.T5.Services.ServiceManager", spaced},
      {"Game.Menu", outer},
      {"Game.Menu/Item", inner},
      {"Game.Menu/Item/Slot", deepest},
      {"Twice", later_dup},
      {"Again", same_bucket_later},
  };
  EXPECT_EQ(classes.value(), expected);
  EXPECT_NE(first_dup, later_dup);
  EXPECT_EQ(class_simple_name(view, inner).value(), "Item");
  EXPECT_EQ(find_class(view, image, "Game.Menu/Item").value(), inner);
  // A nested class is found only by its full key, never by its simple name.
  EXPECT_EQ(find_class(view, image, "Item").error().text, "класс Item не найден");
}

TEST_P(MonoWalker, ClassMapGarbage) {
  struct Case {
    const char* what;
    std::function<void(FakeGame&, Address image, Address klass)> damage;
    std::string error;
  };
  // Overwrites the bucket count of the image's class cache.
  const auto buckets = [](FakeGame& g, Address image, std::uint32_t count) {
    g.put_u32(image + g.layout().image_class_cache + g.layout().hash_table_size, count);
  };
  const Case cases[] = {
      {"no buckets", [&](FakeGame& g, Address image, Address) { buckets(g, image, 0); },
       "размер кэша классов 0 — смещения не те"},
      {"too many buckets", [&](FakeGame& g, Address image, Address) { buckets(g, image, 0x100001); },
       "размер кэша классов 1048577 — смещения не те"},
      {"an empty class name",
       [](FakeGame& g, Address, Address klass) {
         g.put_u64(klass + g.layout().class_name_ptr, g.put_string(""));
       },
       "пустое имя у класса 0x{:X} — смещения не те"},
      {"a class nested in itself",
       [](FakeGame& g, Address, Address klass) { g.put_u64(klass + g.layout().class_nested_in, klass); },
       "вложенность класса 0x{:X} глубже 64 — смещения не те"},
      {"a garbage bucket",
       [](FakeGame& g, Address image, Address) {
         // Bucket slots are 8 bytes apart, so slot 1 lies at slots + 8, the address the error must
         // name.
         const Address slots = g.get_u64(image + g.layout().image_class_cache + g.layout().hash_table_slots);
         g.put_u64(slots + 8, 0xFFFF'FFFF'0000'0000);
       },
       "мусорный указатель 0xFFFFFFFF00000000 по 0x{:X}"},
  };
  for (const Case& c : cases) {
    FakeGame game;
    const Address image = game.add_assembly("Assembly-CSharp", 4);
    const Address klass = game.add_class(image, {.name = "Victim", .bucket = 0});
    c.damage(game, image, klass);
    GameMemory memory = open(game);
    MonoView view = memory.view();
    auto classes = build_class_map(view, image);
    ASSERT_FALSE(classes) << c.what;
    const Address slots =
        game.get_u64(image + game.layout().image_class_cache + game.layout().hash_table_slots);
    const Address subject = std::string_view(c.what) == "a garbage bucket" ? slots + 8 : klass;
    // The expected texts hold a {:X} placeholder, filled at run time with the class address or,
    // for the garbage bucket, the slot address.
    EXPECT_EQ(classes.error().text, fmt::format(fmt::runtime(c.error), subject)) << c.what;
  }
}

// 200 000 visits of one class: the same for both readers once the class's page is cached, so read from
// memory only.
TEST(MonoWalkerLimits, ABucketChainThatLoopsEndsAtTheClassLimit) {
  FakeGame game;
  const Address image = game.add_assembly("Assembly-CSharp", 4);
  const Address klass = game.add_class(image, {.name = "Loop"});
  // The class's next-in-bucket link points to itself, so the chain would never end without the
  // class limit.
  game.put_u64(klass + game.layout().class_next_cached, klass);
  GameMemory memory(game, Source::Image);
  MonoView view = memory.view();
  EXPECT_EQ(build_class_map(view, image).error().text, "классов больше предела — смещения не те");
}

// Lookup searches the class, then its parents. A generic instance takes its field count from its
// definition, here 2, but reads its own records, so _size has offset 0x20 on the instance and 0x18
// on the definition, and the instance's third record, _version, is never seen.
TEST_P(MonoWalker, FieldsOfTheClassItsAncestorsAndGenericInstances) {
  FakeGame game;
  const Address image = game.add_assembly("Assembly-CSharp");
  const Address base = game.add_class(image, {.name = "Base", .fields = {{"m_base", 0x10}}});
  const Address derived = game.add_class(
      image, {.name = "Derived", .parent = base, .fields = {{"m_own", 0x18}, {"s_instance", 0x8, 0x16}}});
  // A generic instance counts its fields in its definition but keeps its own records.
  const Address definition =
      game.add_class(image, {.name = "List`1", .kind = 2, .fields = {{"_items", 0x10}, {"_size", 0x18}}});
  const Address instance =
      game.add_class(image, {.name = "List`1",
                             .kind = 3,
                             .generic_definition = definition,
                             .fields = {{"_items", 0x10}, {"_size", 0x20}, {"_version", 0x24}}});
  GameMemory memory = open(game);
  MonoView view = memory.view();

  struct Case {
    Address klass;
    const char* field;
    std::uint32_t offset;
    std::uint16_t attrs;
  };
  const Case found[] = {
      {derived, "m_own", 0x18, 0},  {derived, "s_instance", 0x8, 0x16}, {derived, "m_base", 0x10, 0},
      {instance, "_size", 0x20, 0}, {definition, "_size", 0x18, 0},
  };
  for (const Case& c : found) {
    auto field = find_field(view, c.klass, c.field);
    ASSERT_TRUE(field) << c.field << ": " << field.error().text;
    EXPECT_EQ(field.value().offset, c.offset) << c.field;
    EXPECT_EQ(field.value().attrs, c.attrs) << c.field;
    // A successful lookup leaves the field in the view's cache.
    EXPECT_NE(view.cached_field(c.klass, c.field), nullptr) << c.field;
  }
  // The error lists the names looked through, in order: the class first, then its ancestors.
  EXPECT_EQ(find_field(view, derived, "m_missing").error().text,
            "поле m_missing не найдено в классе Derived (есть: m_own, s_instance, m_base)");
  EXPECT_EQ(find_field(view, instance, "_version").error().text,
            "поле _version не найдено в классе List`1 (есть: _items, _size)");
  EXPECT_EQ(view.cached_field(derived, "m_missing"), nullptr);
}

TEST_P(MonoWalker, FieldLookupClimbsAtMost64Classes) {
  FakeGame game;
  const Address image = game.add_assembly("Assembly-CSharp");
  Address klass = 0;
  std::vector<std::string> seen;
  // Builds C0..C64, each the parent of the next with one field fN, and records f64 down to f1, the
  // names the failed lookup will list.
  for (int level = 0; level <= 64; ++level) {
    const std::string field = fmt::format("f{}", level);
    klass = game.add_class(image,
                           {.name = fmt::format("C{}", level), .parent = klass, .fields = {{field, 0x10}}});
    if (level >= 1) seen.insert(seen.begin(), field);
  }
  GameMemory memory = open(game);
  MonoView view = memory.view();
  // f64 is in the class itself, f1 in its 63rd ancestor (the 64th class), f0 one above.
  EXPECT_TRUE(find_field(view, klass, "f64"));
  EXPECT_TRUE(find_field(view, klass, "f1"));
  // Searching from C64 covers 64 classes, C64 through C1, so f0 in C0, the 65th class, is out of
  // reach.
  EXPECT_EQ(find_field(view, klass, "f0").error().text,
            fmt::format("поле f0 не найдено в классе C64 (есть: {})", fmt::join(seen, ", ")));
}

TEST_P(MonoWalker, FieldRecordLimits) {
  FakeGame game;
  const Address image = game.add_assembly("Assembly-CSharp");
  const Address klass = game.add_class(image, {.name = "Wide", .fields = {{"only", 0x10}}});
  const Address unnamed =
      game.add_class(image, {.name = "Unnamed", .fields = {{"lost", 0x10}, {"kept", 0x18}}});
  // Clears the name pointer of Unnamed's first field record, so that record is skipped and only
  // "kept" is listed.
  game.put_u64(game.get_u64(unnamed + game.layout().class_fields) + game.layout().field_name, 0);
  // 4096 records are looked through (zeroed ones have no name); 4097 are garbage.
  const Address wide = game.add_class(image, {.name = "Widest"});
  // 4096 zeroed records: the count is accepted, but none of them has a name, so the list in the
  // error is empty.
  game.put_u64(wide + game.layout().class_fields, game.alloc(4096 * game.layout().field_record_size));
  game.put_u32(wide + game.layout().class_field_count, 4096);
  // Raises Wide's record count past the limit, so its lookup fails before any record is read.
  game.put_u32(klass + game.layout().class_field_count, 4097);
  GameMemory memory = open(game);
  MonoView view = memory.view();

  EXPECT_EQ(find_field(view, klass, "only").error().text, "у класса 4097 полей — смещения не те");
  EXPECT_EQ(find_field(view, wide, "x").error().text, "поле x не найдено в классе Widest (есть: )");
  EXPECT_EQ(find_field(view, unnamed, "lost").error().text,
            "поле lost не найдено в классе Unnamed (есть: kept)");
}

// Storage is found from the root domain's vtable or from the one vtable in another domain; zero or
// several vtables in other domains, a missing statics flag, a size past 65536 or no statics at all
// are errors, and read_static_pointer must repeat static_data_of's text.
TEST_P(MonoWalker, StaticStorage) {
  struct Case {
    const char* what;
    std::optional<StaticsSpec> statics;  // none: the class was never initialised
    std::string error;                   // empty: the storage is found
  };
  const Case cases[] = {
      {"the root domain's vtable", StaticsSpec{}, ""},
      {"the only vtable, in another domain", StaticsSpec{.max_domain = 3, .domains = {2}}, ""},
      {"vtables in two other domains", StaticsSpec{.max_domain = 3, .domains = {1, 2}},
       "у класса Mgr 2 vtable в доменах"},
      {"no vtable at all", StaticsSpec{.max_domain = 1, .domains = {}}, "у класса Mgr 0 vtable в доменах"},
      {"no statics flag", StaticsSpec{.statics_flag = false}, "у класса Mgr нет статических полей"},
      {"the largest vtable", StaticsSpec{.vtable_size = 65536}, ""},
      {"a vtable too large", StaticsSpec{.vtable_size = 65537}, "размер vtable 65537 — смещения не те"},
      {"a negative vtable size", StaticsSpec{.vtable_size = 0xFFFFFFFF}, "размер vtable -1 — смещения не те"},
      {"not initialised", std::nullopt, "класс Mgr ещё не инициализирован"},
  };
  for (const Case& c : cases) {
    FakeGame game;
    const Address image = game.add_assembly("Assembly-CSharp");
    const Address klass = game.add_class(image, {.name = "Mgr", .fields = {{"s_instance", 0x8, 0x16}}});
    // A negative size must not lead anywhere: its vtable is made for size 0.
    testing::Statics statics;
    if (c.statics) {
      StaticsSpec spec = *c.statics;
      // The spec is built with size 0 and the class's size field is set to 0xFFFFFFFF afterwards,
      // so the walker sees -1 while nothing lies behind it.
      const bool negative = spec.vtable_size == 0xFFFFFFFF;
      if (negative) spec.vtable_size = 0;
      statics = game.add_statics(klass, spec);
      if (negative) game.put_u32(klass + game.layout().class_vtable_size, 0xFFFFFFFF);
    }
    const Address instance = game.add_object(klass);
    // s_instance sits at offset 0x8 of the storage, so this plants the instance where
    // read_static_pointer looks.
    if (statics.storage != 0) game.put_u64(statics.storage + 0x8, instance);
    GameMemory memory = open(game);
    MonoView view = memory.view();

    auto storage = static_data_of(view, klass);
    auto pointer = read_static_pointer(view, klass, "s_instance");
    if (c.error.empty()) {
      ASSERT_TRUE(storage) << c.what << ": " << storage.error().text;
      EXPECT_EQ(storage.value(), statics.storage) << c.what;
      ASSERT_TRUE(pointer) << c.what << ": " << pointer.error().text;
      EXPECT_EQ(pointer.value(), instance) << c.what;
    } else {
      ASSERT_FALSE(storage) << c.what;
      EXPECT_EQ(storage.error().text, c.error) << c.what;
      EXPECT_EQ(pointer.error().text, c.error) << c.what;
    }
  }
}

TEST_P(MonoWalker, StaticsNotAllocatedYet) {
  FakeGame game;
  const Address image = game.add_assembly("Assembly-CSharp");
  const Address klass = game.add_class(image, {.name = "Mgr", .fields = {{"s_instance", 0x8, 0x16}}});
  game.add_statics(klass, {.allocated = false});
  GameMemory memory = open(game);
  MonoView view = memory.view();
  // Unallocated statics are a success holding 0 from static_data_of, but an error when a static
  // value is read through them.
  EXPECT_EQ(static_data_of(view, klass).value(), 0u);
  EXPECT_EQ(read_static_pointer(view, klass, "s_instance").error().text, "статики класса Mgr не выделены");
}

// With the root domain's slot empty, the other domains' slots are read one by one: the first slot that
// lies in unmapped memory is the one the error names.
TEST_P(MonoWalker, DomainVtablesThatRunOffTheMappedMemory) {
  FakeGame game;
  const Address image = game.add_assembly("Assembly-CSharp");
  const Address klass = game.add_class(image, {.name = "Mgr", .fields = {{"s_instance", 0x8, 0x16}}});
  const Address start = game.alloc(0);
  // Rounds start + 32 up to the next 4096 boundary, which always leaves at least 32 bytes: a start
  // of 0x10010 gives 0x11000.
  const Address mapped_end = (start + 32 + 4095) / 4096 * 4096;
  // Fills the rest of the page, so the test expects nothing readable at mapped_end.
  ASSERT_EQ(game.alloc(mapped_end - start), start);
  // With max domain 5, the slots of domains 0 and 1 are the last 16 mapped bytes, and domain 2's
  // slot starts at mapped_end, the address the error must name.
  const Address runtime_info = mapped_end - 16;  // max domain, then the slots of domains 0 and 1
  game.put_u16(runtime_info + game.layout().runtime_info_max_domain, 5);
  game.put_u64(klass + game.layout().class_runtime_info, runtime_info);
  GameMemory memory = open(game);
  MonoView view = memory.view();
  EXPECT_EQ(static_data_of(view, klass).error().text,
            fmt::format("не прочитать 8 байт по {}", hex(mapped_end)));
}

TEST_P(MonoWalker, ObjectsAndTheirFields) {
  FakeGame game;
  const Address image = game.add_assembly("Assembly-CSharp");
  const Address klass =
      game.add_class(image, {.name = "SceneMgr", .fields = {{"s_instance", 0x8, 0x16}, {"m_mode", 0x18}}});
  const auto statics = game.add_statics(klass);
  const Address instance = game.add_object(klass);
  game.put_u64(statics.storage + 0x8, instance);
  // Zeroed memory: the object's first word, which is its vtable, is 0.
  const Address no_vtable = game.alloc(0x20);
  const Address classless_vtable = game.alloc(0x50);
  const Address no_class = game.alloc(0x20);
  // Gives this object a vtable whose memory is zero, so its class pointer is 0.
  game.put_u64(no_class, classless_vtable);
  GameMemory memory = open(game);
  MonoView view = memory.view();

  EXPECT_EQ(class_of_object(view, instance).value(), klass);
  EXPECT_EQ(instance_field_address(view, instance, "m_mode").value(), instance + 0x18);
  EXPECT_EQ(read_static_pointer(view, klass, "s_instance").value(), instance);

  struct Case {
    std::string error;
    Result<Address> got;
  };
  // Each result is computed while the array is built; the loop only compares error texts.
  const Case cases[] = {
      {"поле m_mode не статическое", read_static_pointer(view, klass, "m_mode")},
      {"поле s_instance статическое", instance_field_address(view, instance, "s_instance")},
      {"поле m_mode у пустого объекта", instance_field_address(view, 0, "m_mode")},
      {fmt::format("у объекта 0x{:X} нет vtable", no_vtable),
       instance_field_address(view, no_vtable, "m_mode")},
      {fmt::format("у vtable 0x{:X} нет класса", classless_vtable), class_of_object(view, no_class)},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.got) << c.error;
    EXPECT_EQ(c.got.error().text, c.error);
  }
}

TEST_P(MonoWalker, GameContextAndClassLookup) {
  FakeGame game;
  game.add_assembly("mscorlib");
  const Address image = game.add_assembly("Assembly-CSharp");
  const Address scene = game.add_class(image, {.name = "SceneMgr"});
  game.add_class(image, {.name_space = "Blizzard", .name = "Thing"});
  GameMemory memory = open(game);

  auto context = open_game_context(memory.reader());
  ASSERT_TRUE(context) << context.error().text;
  ASSERT_TRUE(context.value());
  // Only Assembly-CSharp's two classes are mapped; mscorlib's classes are not part of the context.
  EXPECT_EQ(context.value()->classes.size(), 2u);
  EXPECT_EQ(class_lookup(*context.value(), "SceneMgr").value(), scene);
  // Thing was added under a namespace, so only its full key would find it.
  EXPECT_EQ(class_lookup(*context.value(), "Thing").error().text, "класс Thing не найден");
}

}  // namespace
}  // namespace vantrel::memory
