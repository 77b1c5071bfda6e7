/*
 * Checks the readers of managed values (strings, array headers, lists, the Map and Dictionary
 * collections, typed object fields and entity ids) against a synthetic world built with GameWorld.
 * Every TEST_P runs twice: once reading the built image directly and once through a child process
 * holding it. Each test first builds, then corrupts, objects in the world. It then reads them
 * through a MonoView inside read() and compares either the value or the exact error text, which
 * carries the hex address of the offending object or slot. Tests make every change to the world
 * before calling read().
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

#include "memory/managed/collections.h"
#include "memory/managed/entity_id.h"
#include "memory/managed/managed_string.h"
#include "memory/managed/object_fields.h"
#include "memory/process/remote_reads.h"
#include "support/game_memory.h"
#include "support/game_world.h"

// Strings, arrays, lists, the game's Map, Dictionary and account ids, read from a synthetic game in
// memory and from a child process that holds it.
namespace vantrel::memory {
namespace {

using testing::GameMemory;
using testing::GameWorld;
using testing::Source;

// Parameterised on Source so each TEST_P runs once per reader; gtest builds a new fixture, and so
// a new world, for every test instance.
class ManagedValues : public ::testing::TestWithParam<Source> {
 protected:
  // Reads `what` through a view of the finished world.
  template <class Read>
  auto read(Read&& what) {
    // A new GameMemory and view are made on each call and go out of scope when it returns, so
    // what's result is returned by value and must not keep the view.
    GameMemory memory(world.game(), GetParam());
    MonoView view = memory.view();
    return what(view);
  }
  GameWorld world;
};

// Names each instantiation after its Source through source_name, so results read as
// BothReaders/ManagedValues.<Test>/<source name>.
INSTANTIATE_TEST_SUITE_P(BothReaders, ManagedValues, ::testing::Values(Source::Image, Source::Process),
                         [](const auto& instance) { return testing::source_name(instance.param); });

// An error text with the address of the subject filled in.
std::string with_address(std::string_view text, Address address) {
  // fmt::runtime is needed because text is not a compile-time format string; its single {} gets
  // the address in hex.
  return fmt::format(fmt::runtime(text), hex(address));
}

// All cases build into the one fixture world, so later cases add to it; an empty error means the
// read must succeed with text, and nullopt is what a null reference reads as.
TEST_P(ManagedValues, Strings) {
  struct Case {
    const char* what;
    std::function<Address(GameWorld&)> make;
    std::optional<std::string> text;
    std::string error;  // "{}" stands for the string object, "{chars}" for its characters
  };
  // 4096 characters is accepted while the next case, claiming 4097, is refused, so 4096 is the
  // longest length the reader takes.
  const std::string longest(4096, 'x');
  const Case cases[] = {
      {"null", [](GameWorld&) { return Address{0}; }, std::nullopt, ""},
      {"empty", [](GameWorld& w) { return w.string(""); }, "", ""},
      {"Cyrillic and a character beyond the BMP", [](GameWorld& w) { return w.string("Маг 🐉!"); }, "Маг 🐉!",
       ""},
      {"4096 characters", [&](GameWorld& w) { return w.string(longest); }, longest, ""},
      {"4097 characters",
       [](GameWorld& w) {
         const Address s = w.string("x");
         // Only the length field is overwritten and a single character is stored, so the refusal
         // must come from the length check itself.
         w.game().put_u32(s + w.layout().string_length, 4097);
         return s;
       },
       std::nullopt, "длина строки 4097 по {} — мусор"},
      {"a negative length",
       [](GameWorld& w) {
         const Address s = w.string("x");
         // Read as a signed 32-bit length, 0xFFFFFFFF is -1, which is how the expected error
         // reports it.
         w.game().put_u32(s + w.layout().string_length, 0xFFFFFFFF);
         return s;
       },
       std::nullopt, "длина строки -1 по {} — мусор"},
      {"a lone high surrogate at the end", [](GameWorld& w) { return w.utf16(u"ab\xD83D"); }, std::nullopt,
       "строка UTF-16 по {chars} битая"},
      {"a low surrogate first", [](GameWorld& w) { return w.utf16(u"\xDC00z"); }, std::nullopt,
       "строка UTF-16 по {chars} битая"},
      {"a high surrogate before a letter", [](GameWorld& w) { return w.utf16(u"\xD83Dz"); }, std::nullopt,
       "строка UTF-16 по {chars} битая"},
  };
  for (const Case& c : cases) {
    const Address string = c.make(world);
    auto read_back = read([&](MonoView& view) { return read_managed_string(view, string); });
    // Error texts use two placeholders: the positional {} gets the string object's address and the
    // named {chars} its character data, so bad UTF-16 is reported where the characters start.
    if (!c.error.empty()) {
      ASSERT_FALSE(read_back) << c.what;
      // The characters start string_chars bytes past the string object.
      const Address chars = string + world.layout().string_chars;
      EXPECT_EQ(read_back.error().text,
                fmt::format(fmt::runtime(c.error), hex(string), fmt::arg("chars", hex(chars))))
          << c.what;
      continue;
    }
    // The streamed message is only evaluated when the assertion fails, so read_back.error() is
    // reached only for a failed read.
    ASSERT_TRUE(read_back) << c.what << ": " << read_back.error().text;
    EXPECT_EQ(read_back.value(), c.text) << c.what;
  }
}

// 100000 elements is accepted and 100001 refused; the garbage array is built empty and only its
// 64-bit length word is overwritten.
TEST_P(ManagedValues, ArrayLengthLimit) {
  const Address longest = world.ref_array({}, 100000);
  const Address garbage = world.ref_array({});
  world.game().put_u64(garbage + world.layout().array_length, 100001);
  const Address empty = world.ref_array({});
  read([&](MonoView& view) {
    auto header = read_array_header(view.memory(), view.layout(), longest);
    EXPECT_EQ(header.value().length, 100000u);
    // Element data starts array_data bytes past the array object.
    EXPECT_EQ(header.value().data, longest + view.layout().array_data);
    EXPECT_EQ(read_array_header(view.memory(), view.layout(), empty).value().length, 0u);
    EXPECT_EQ(read_array_header(view.memory(), view.layout(), garbage).error().text,
              with_address("длина массива 100001 по {} — мусор", garbage));
  });
}

TEST_P(ManagedValues, Lists) {
  const Address a = world.object("Entity");
  const Address b = world.object("Entity");
  // A null element in the middle is kept as 0, not dropped.
  const Address references = world.list({a, 0, b});
  const Address full = world.list({a, b});
  world.set_i32(full, "_size", 5);  // the builder's arrays have 3 spare slots: 5 fills the array
  const Address numbers = world.int_list({7, -1, 24});
  // A bare List`1 whose _items is never set: even with _size 9 it reads as an empty list, so a
  // missing array takes precedence over the size.
  const Address no_array = world.object("List`1");
  world.set_i32(no_array, "_size", 9);
  // Two items plus three spare slots make an array of 5, so _size 6 overruns it by one, as the
  // error text shows.
  const Address too_long = world.list({a, b});
  world.set_i32(too_long, "_size", 6);
  // One item gives an array of 4, and the second argument puts -1 into _size, both of which appear
  // in the error.
  const Address negative = world.list({a}, -1);
  const Address on_nothing = 0;

  read([&](MonoView& view) {
    EXPECT_EQ(read_list_references(view, references).value(), (std::vector<Address>{a, 0, b}));
    // Slots past the two items but within _size 5 read as null references, giving three zeros.
    EXPECT_EQ(read_list_references(view, full).value(), (std::vector<Address>{a, b, 0, 0, 0}));
    EXPECT_EQ(read_list_i32s(view, numbers).value(), (std::vector<std::int32_t>{7, -1, 24}));
    EXPECT_TRUE(read_list_references(view, no_array).value().empty());
    EXPECT_EQ(read_list(view, too_long).error().text, "у списка _size 6 при массиве 5");
    EXPECT_EQ(read_list(view, negative).error().text, "у списка _size -1 при массиве 4");
    // Reading address 0 fails at the first field the list reader touches, _items.
    EXPECT_EQ(read_list(view, on_nothing).error().text, "поле _items у пустого объекта");
  });
}

TEST_P(ManagedValues, GarbageElementsAreRefused) {
  const Address list = world.list({world.object("Entity")});
  // items is the array _items points to; its first element slot sits array_data bytes further on.
  const Address items = world.game().get_u64(world.field_at(list, "_items"));
  const Address slot = items + world.layout().array_data;
  // The slot now holds a value the reader refuses as a pointer, and the error names the slot's
  // address, not the list's.
  world.game().put_u64(slot, 0x8000'0000'0000'0000);
  read([&](MonoView& view) {
    EXPECT_EQ(read_list_references(view, list).error().text,
              fmt::format("мусорный указатель 0x8000000000000000 по {}", hex(slot)));
  });
}

TEST_P(ManagedValues, Maps) {
  const Address a = world.object("Entity");
  const Address b = world.object("Entity");
  // Keys and values are parallel slot arrays; a zero value marks an empty slot, so values read
  // back as a and b, and key 20 drops out of the pairs.
  const Address map = world.map({10, 20, 30}, {a, 0, b});
  // Past touchedSlots: neither a value nor a pointer that would pass the plausibility rule.
  const Address values = world.game().get_u64(world.field_at(map, "valueSlots"));
  // Index 3 lies past the three touched slots; a garbage word there checks that reading stops at
  // touchedSlots.
  world.game().put_u64(values + world.layout().array_data + 3 * 8, 0xFFFF'FFFF'FFFF'FFFF);

  // Builds a two-entry map, whose arrays have 4 slots per the error texts, and then overrides its
  // touchedSlots.
  const auto map_with_touched = [&](std::int32_t touched) {
    const Address made = world.map({1, 2}, {a, b});
    world.set_i32(made, "touchedSlots", touched);
    return made;
  };
  const Address over = map_with_touched(5);
  const Address negative = map_with_touched(-2);
  const Address keys_short = world.map({1}, {a, b});
  // Shrinks only the key array's length to 1 while touchedSlots stays 2, so pairs fail with key
  // and value lengths shown as 1/4.
  world.game().put_u64(
      world.game().get_u64(world.field_at(keys_short, "keySlots")) + world.layout().array_length, 1);
  // A bare Map`2 with touchedSlots 3 but no arrays reads as empty, both as values and as pairs.
  const Address no_values = world.object("Map`2");
  world.set_i32(no_values, "touchedSlots", 3);
  const Address no_keys = world.map({1}, {a});
  // Clearing keySlots on a real map makes pairs empty rather than an error.
  world.set_ref(no_keys, "keySlots", 0);

  read([&](MonoView& view) {
    EXPECT_EQ(read_map_values(view, map).value(), (std::vector<Address>{a, b}));
    using Pairs = std::vector<std::pair<std::int32_t, Address>>;
    EXPECT_EQ(read_map_pairs(view, map).value(), (Pairs{{10, a}, {30, b}}));
    // Values check touchedSlots against the value array alone, pairs against both arrays, reported
    // as keys/values.
    EXPECT_EQ(read_map_values(view, over).error().text, "у Map touchedSlots 5 при массиве 4");
    EXPECT_EQ(read_map_values(view, negative).error().text, "у Map touchedSlots -2 при массиве 4");
    EXPECT_EQ(read_map_pairs(view, over).error().text, "у Map touchedSlots 5 при массивах 4/4");
    EXPECT_EQ(read_map_pairs(view, keys_short).error().text, "у Map touchedSlots 2 при массивах 1/4");
    EXPECT_TRUE(read_map_values(view, no_values).value().empty());
    EXPECT_TRUE(read_map_pairs(view, no_values).value().empty());
    EXPECT_TRUE(read_map_pairs(view, no_keys).value().empty());
    EXPECT_EQ(read_map_pairs(view, 0).error().text, "поле keySlots у пустого объекта");
  });
}

TEST_P(ManagedValues, Dictionaries) {
  const Address k1 = world.object("Entity");
  const Address v1 = world.object("Entity");
  const Address k3 = world.object("Entity");
  // An entry whose first field is -1 is skipped without its garbage key being checked, while the
  // third entry keeps its null value as 0.
  const Address dictionary = world.dictionary({{5, k1, v1}, {-1, 0x8000'0000'0000'0000, 0}, {0, k3, 0}});
  const Address no_entries = world.object("Dictionary`2");
  read([&](MonoView& view) {
    using Pairs = std::vector<std::pair<Address, Address>>;
    auto pairs = read_dictionary_pairs(view, dictionary);
    ASSERT_TRUE(pairs) << pairs.error().text;
    EXPECT_EQ(pairs.value(), (Pairs{{k1, v1}, {k3, 0}}));
    // A Dictionary`2 with no entries array reads as empty.
    EXPECT_TRUE(read_dictionary_pairs(view, no_entries).value().empty());
  });
}

// Each case builds its own world because it rewrites the Entry class's instance size and a field
// offset, which would otherwise leak into later cases.
TEST_P(ManagedValues, DictionaryEntryShape) {
  struct Case {
    const char* what;
    std::uint32_t instance_size;
    std::uint32_t value_offset;  // of the "value" field, header included
    std::int32_t count;
    std::string error;  // none: every entry is read
  };
  // The stride is instance_size less a 16-byte header: 0x28 gives 24, 0x110 gives 256, 0x20 gives
  // 16, 0x18 gives 8 and 0x111 gives 257; 8 and 257 are refused, 16 and 256 pass. A value offset
  // of 0x20 lies at 16 within a record, outside a 16-byte stride; an offset of 0x08 lies at -8.
  const Case cases[] = {
      {"the game's entries", 0x28, 0x20, 2, ""},
      {"a 256-byte stride", 0x110, 0x20, 1, ""},
      {"a 16-byte stride passes the stride test", 0x20, 0x20, 2,
       "поля записи Dictionary вне записи: 0/8/16 при шаге 16"},
      {"an 8-byte stride", 0x18, 0x20, 2, "шаг записи Dictionary 8 — мусор"},
      {"a 257-byte stride", 0x111, 0x20, 2, "шаг записи Dictionary 257 — мусор"},
      {"a field inside the header", 0x28, 0x08, 2, "поля записи Dictionary вне записи: 0/8/-8 при шаге 24"},
      {"a count beyond the array", 0x28, 0x20, 4, "у Dictionary _count 4 при массиве 3"},
      {"a negative count", 0x28, 0x20, -1, "у Dictionary _count -1 при массиве 3"},
  };
  for (const Case& c : cases) {
    GameWorld w;
    const Address key = w.object("Entity");
    const Address dictionary = w.dictionary({{1, key, key}, {2, key, key}});
    // The dictionary holds two entries in an entries array of 3 slots, per the error texts, so
    // counts 4 and -1 are refused while 1 and 2 are read.
    w.set_i32(dictionary, "_count", c.count);
    const Address entry = w.klass("Entry");
    w.game().put_u32(entry + w.layout().class_instance_size, c.instance_size);
    const Address records = w.game().get_u64(entry + w.layout().class_fields);
    // Sets the offset in Entry's fourth field record (index 3), the value field per the case
    // comment; the offset includes the header.
    w.game().put_u32(records + 3 * w.layout().field_record_size + w.layout().field_offset, c.value_offset);

    GameMemory memory(w.game(), GetParam());
    MonoView view = memory.view();
    auto pairs = read_dictionary_pairs(view, dictionary);
    if (c.error.empty()) {
      ASSERT_TRUE(pairs) << c.what << ": " << pairs.error().text;
      // On success each counted entry reads as {key, key}, so a count of 1 gives a single pair.
      EXPECT_EQ(pairs.value(),
                (std::vector<std::pair<Address, Address>>(static_cast<std::size_t>(c.count), {key, key})))
          << c.what;
    } else {
      ASSERT_FALSE(pairs) << c.what;
      EXPECT_EQ(pairs.error().text, c.error) << c.what;
    }
  }
}

TEST_P(ManagedValues, TypedFieldsAndAccountIds) {
  const Address deck = world.object("CollectionDeck");
  world.set_u64(deck, "ID", 0xFFFF'FFFF'FFFF'FFFE);  // 64-bit fields have no plausibility rule
  // A bool field accepts any nonzero byte: 2 reads as true.
  world.game().put_u8(world.field_at(deck, "m_netContentsLoaded"), 2);
  world.set_i32(deck, "<FormatType>k__BackingField", -7);
  // 0x10 as a reference is refused, and the error gives the field's own address.
  world.set_ref(deck, "m_slots", 0x10);  // an implausible reference
  // ~0ull in the second half checks that all 64 bits come back unchanged.
  const Address full = world.account_id("BnetAccountId", EntityId{0x0200'0000'0000'0001, ~0ull});
  // A nullopt id builds an account id object that reads back as no id, the same answer as the null
  // reference below.
  const Address empty = world.account_id("BnetGameAccountId", std::nullopt);

  read([&](MonoView& view) {
    EXPECT_EQ(u64_field(view, deck, "ID").value(), 0xFFFF'FFFF'FFFF'FFFEu);
    EXPECT_TRUE(bool_field(view, deck, "m_netContentsLoaded").value());
    EXPECT_EQ(i32_field(view, deck, "<FormatType>k__BackingField").value(), -7);
    // m_name is never set, so it reads as a null string rather than an error.
    EXPECT_EQ(string_field(view, deck, "m_name").value(), std::nullopt);
    EXPECT_EQ(pointer_field(view, deck, "m_slots").error().text,
              fmt::format("мусорный указатель 0x10 по {}", hex(world.field_at(deck, "m_slots"))));
    EXPECT_EQ(read_entity_id(view, full).value(), (EntityId{0x0200'0000'0000'0001, ~0ull}));
    EXPECT_EQ(read_entity_id(view, empty).value(), std::nullopt);
    EXPECT_EQ(read_entity_id(view, 0).value(), std::nullopt);
  });
}

}  // namespace
}  // namespace vantrel::memory
