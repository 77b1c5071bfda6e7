/*
 * Builds a readable game world on FakeGame: it registers the game's assemblies and classes,
 * keeping each class's address, field offsets, size and static storage in classes_ under its full
 * name, and records the class of each object made through object() so field_at can turn a field
 * name into an address. From there it makes managed strings, arrays, List`1, Map`2 and
 * Dictionary`2 objects, then game singletons whose s_instance slots point at them. Classes come
 * from the constructor; field_at and the set_ helpers work only on objects made by object().
 * populate_hub combines the builders into a full hub scene.
 */
#include "support/game_world.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace vantrel::memory::testing {

namespace {

constexpr std::uint16_t kStaticAttrs = 0x16;  // private static
// Object header size; instance fields of the generic classes and Entry start here.
constexpr std::uint32_t kHeader = 0x10;
constexpr std::uint32_t kEntryStride = 24;  // hashCode, next, key, value

// Same naming FakeGame uses for classes that are not nested; an empty namespace leaves the bare
// name, e.g. SceneMgr.
std::string full_name_of(std::string_view name_space, std::string_view name) {
  return name_space.empty() ? std::string(name) : std::string(name_space) + "." + std::string(name);
}

// Decodes UTF-8 into UTF-16 units, e.g. Я (D0 AF): lead 0xD0 gives length 2 and bits 0x10, then
// (0x10 << 6) | 0x2F = 0x42F.
std::u16string to_utf16(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code_point = length == 1   ? lead
                          : length == 2 ? lead & 0x1F
                          : length == 3 ? lead & 0x0F
                                        : lead & 0x07;
    // utf8.at throws out_of_range if the text ends inside a multi-byte sequence.
    for (std::size_t k = 1; k < length; ++k)
      code_point =
          (code_point << 6) | static_cast<char32_t>(static_cast<unsigned char>(utf8.at(i + k)) & 0x3F);
    // Code points above 0xFFFF become a surrogate pair, e.g. U+1F600 minus 0x10000 is 0xF600,
    // giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
    if (code_point >= 0x10000) {
      code_point -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code_point >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code_point));
    }
    i += length;
  }
  return out;
}

}  // namespace

GameWorld::GameWorld(Options options) : game_(options.mono) {
  const Address corlib = game_.add_assembly("mscorlib", 17);
  const Address services = game_.add_assembly("Blizzard.T5.ServiceLocator", 7);
  const Address csharp = options.game_assembly ? game_.add_assembly("Assembly-CSharp", 61) : 0;
  // images_ always gets three entries; Assembly-CSharp maps to 0 when Options leaves it out.
  images_ = {{"mscorlib", corlib}, {"Blizzard.T5.ServiceLocator", services}, {"Assembly-CSharp", csharp}};

  define(corlib, "System", "String", {});
  define(corlib, "System", "RuntimeType", {});
  define(corlib, "System", "Object[]", {});
  define(corlib, "System", "Int32[]", {});
  // Generic instances: field counts in the definitions, records in the instances.
  for (const auto& [name, fields] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"List`1", {"_items", "_size", "_version"}},
           {"Dictionary`2", {"_buckets", "_entries", "_count", "_freeList", "_version"}}}) {
    // The definition gets no field records, so add_class writes a count of 0; the real count is
    // written after the loop.
    const Address definition = game_.add_class(
        corlib,
        {.name_space = "System.Collections.Generic", .name = name, .kind = kClassKindGenericTypeDefinition});
    std::vector<FieldSpec> records;
    ClassInfo generic{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // Each generic field takes 8 bytes after the header, e.g. List`1's _items at 0x10, _size at
      // 0x18 and _version at 0x20, for a size of 0x28.
      const auto offset = static_cast<std::uint32_t>(kHeader + 8 * i);
      records.push_back({fields[i], offset});
      generic.fields.emplace(fields[i], offset);
    }
    game_.put_u32(definition + layout().class_field_count, static_cast<std::uint32_t>(fields.size()));
    generic.address = game_.add_class(corlib, {.name_space = "System.Collections.Generic",
                                               .name = name,
                                               .kind = kClassKindGenericInstance,
                                               .generic_definition = definition,
                                               .fields = records});
    generic.size = static_cast<std::uint32_t>(kHeader + 8 * fields.size());
    // Registered under the bare name (List`1, Dictionary`2), not the namespaced one.
    classes_.emplace(name, std::move(generic));
  }
  // Dictionary entries are structs: their fields lie right after a (boxed) header.
  ClassInfo entry{};
  entry.fields = {
      {"hashCode", kHeader}, {"next", kHeader + 4}, {"key", kHeader + 8}, {"value", kHeader + 16}};
  entry.size = kHeader + kEntryStride;
  // Registered in classes_ as Entry, though FakeGame's full name for it is
  // System.Collections.Generic.Dictionary`2/Entry because it is nested.
  entry.address = game_.add_class(corlib, {.name = "Entry",
                                           .nested_in = info("Dictionary`2").address,
                                           .fields = {{"hashCode", kHeader},
                                                      {"next", kHeader + 4},
                                                      {"key", kHeader + 8},
                                                      {"value", kHeader + 16}},
                                           .instance_size = entry.size});
  classes_.emplace("Entry", entry);
  define(corlib, "System", "Entry[]", {});
  // Links the Entry[] array class to Entry through its element class field.
  game_.put_u64(klass("System.Entry[]") + layout().class_element_class, entry.address);

  define(services, "Blizzard.T5.Services", "ServiceManager", {}, {"s_runtimeServices", "s_dynamicServices"});
  define(services, "Blizzard.T5.Services", "ServiceLocator", {"m_lock", "m_services"});
  define(services, "Blizzard.T5.Services", "DynamicServiceLocator", {"m_serviceLocator"});
  define(services, "Blizzard.T5.Services", "ServiceInfo",
         {"<Type>k__BackingField", "<Service>k__BackingField"});
  // Without Assembly-CSharp no game classes exist, so info, object and the game builders throw
  // out_of_range for them.
  if (csharp == 0) return;

  define(csharp, "", "Map`2", {"keySlots", "valueSlots", "touchedSlots", "count"});
  define(csharp, "", "SceneMgr", {"m_scene", "m_mode"}, {"s_instance"});
  define(csharp, "", "GameState", {"m_playerInfoMap", "m_availableRacesInBattlegroundsExcludingAmalgam"},
         {"s_instance"});
  define(csharp, "", "SharedPlayerInfo", {"m_gameAccountId", "m_playerHero", "m_name"});
  define(csharp, "", "EntityBase", {"m_tags"});
  // Entity keeps EntityBase's m_tags at the same offset; m_cardIdInternal follows it.
  define(csharp, "", "Entity", {"m_cardIdInternal"}, {}, klass("EntityBase"));
  define(csharp, "", "EntityDef", {"m_tags", "m_cardIdInternal"});
  define(csharp, "", "CollectionManager", {"m_collectibleCards", "m_decks"}, {"s_instance"});
  define(csharp, "", "CollectibleCard", {"<OwnedCount>k__BackingField", "m_EntityDef", "m_PremiumType"});
  define(csharp, "", "CollectionDeck",
         {"<Type>k__BackingField", "m_netContentsLoaded", "m_slots", "ID", "m_name",
          "<HeroCardID>k__BackingField", "<FormatType>k__BackingField"});
  define(csharp, "", "CollectionDeckSlot", {"m_count", "m_cardId"});
  define(csharp, "Blizzard.GameService.Protocol", "EntityId", {"high_", "low_"});
  define(csharp, "", "BnetEntityId", {"<EntityId>k__BackingField"});
  // Both account id classes inherit <EntityId>k__BackingField from BnetEntityId and add no fields.
  define(csharp, "", "BnetAccountId", {}, {}, klass("BnetEntityId"));
  define(csharp, "", "BnetGameAccountId", {}, {}, klass("BnetEntityId"));
  define(csharp, "", "BnetPresenceMgr", {"m_myBattleNetAccountId", "m_myGameAccountId", "m_myPlayer"},
         {"s_instance"});
  define(csharp, "", "BnetPlayer", {"m_account"});
  define(csharp, "", "BnetAccount", {"m_battleTag"});
  define(csharp, "", "BnetBattleTag", {"m_name", "m_number"});
  define(csharp, "", "PlayerLeaderboardManager", {"m_currentlyMousedOverTile"}, {"s_instance"});
  define(csharp, "", "PlayerLeaderboardCard", {"m_playerHeroEntity"});
  define(csharp, "", "BattlegroundsMinionGalleryManager", {"m_guideShown"}, {"s_instance"});
  define(csharp, "", "GameMenu", {"m_isShown"}, {"s_instance"});
  define(csharp, "", "OptionsMenu", {"m_isShown"}, {"s_instance"});
  define(csharp, "", "NetCache", {"m_netCache"});
  define(csharp, "", "AchieveManager", {"m_achieves"});
  define(csharp, "", "NetCacheProfileProgress", {"m_level"});
  define(csharp, "", "NetCacheBaconRatingInfo", {"<Rating>k__BackingField", "<DuosRating>k__BackingField"});
  define(csharp, "", "NetCacheMedalInfo", {"MedalData"});
  define(
      csharp, "", "MedalInfoData",
      {"<LeagueId>k__BackingField", "<StarLevel>k__BackingField", "<Stars>k__BackingField", "_LegendRank"});
}

void GameWorld::define(Address image, std::string_view name_space, std::string_view name,
                       std::vector<std::string> fields, std::vector<std::string> statics, Address parent) {
  ClassInfo defined{};
  // The parent must already be defined; its fields and size are copied so new fields continue
  // after them. Otherwise the class starts from ClassInfo's defaults.
  if (parent != 0) {
    for (const auto& [full, parent_info] : classes_) {
      if (parent_info.address != parent) continue;
      defined.fields = parent_info.fields;
      defined.size = parent_info.size;
    }
  }
  ClassSpec spec{.name_space = std::string(name_space), .name = std::string(name), .parent = parent};
  // Every instance field gets an 8-byte slot whatever its type; bool and int writes fill only the
  // low bytes.
  for (const std::string& field : fields) {
    spec.fields.push_back({field, defined.size});
    defined.fields.emplace(field, defined.size);
    defined.size += 8;
  }
  // Statics are laid out from offset 0 of the static storage and go into the same field records,
  // marked by kStaticAttrs.
  for (std::size_t i = 0; i < statics.size(); ++i) {
    const auto offset = static_cast<std::uint32_t>(8 * i);
    spec.fields.push_back({statics[i], offset, kStaticAttrs});
    defined.statics.emplace(statics[i], offset);
  }
  spec.instance_size = defined.size;
  defined.address = game_.add_class(image, spec);
  // The default StaticsSpec gives 0x40 bytes of storage, room for eight statics.
  if (!statics.empty()) defined.storage = game_.add_statics(defined.address).storage;
  // emplace keeps the first ClassInfo if a full name repeats.
  classes_.emplace(full_name_of(name_space, name), std::move(defined));
}

const GameWorld::ClassInfo& GameWorld::info(std::string_view full_name) const {
  const auto found = classes_.find(full_name);
  if (found == classes_.end()) throw std::out_of_range("GameWorld: no class " + std::string(full_name));
  return found->second;
}

Address GameWorld::klass(std::string_view full_name) const {
  return info(full_name).address;
}

std::vector<Address> GameWorld::objects() const {
  std::vector<Address> made;
  for (const auto& entry : object_classes_) made.push_back(entry.first);
  return made;
}

Address GameWorld::object(std::string_view class_full_name) {
  const ClassInfo& of = info(class_full_name);
  const Address made = game_.add_object(of.address, of.size);
  // This entry is what lets field_at and the set_ helpers resolve the object's fields; strings,
  // arrays and other objects made by game_.add_object directly are not registered.
  object_classes_.emplace(made, std::string(class_full_name));
  return made;
}

Address GameWorld::field_at(Address object, std::string_view field) const {
  // Throws out_of_range for an address not made by object() and for a field the class lacks;
  // inherited fields resolve because define copied them.
  const ClassInfo& of = info(object_classes_.at(object));
  const auto found = of.fields.find(field);
  if (found == of.fields.end()) throw std::out_of_range("GameWorld: no field " + std::string(field));
  return object + found->second;
}

void GameWorld::set_ref(Address object, std::string_view field, Address value) {
  game_.put_u64(field_at(object, field), value);
}
void GameWorld::set_i32(Address object, std::string_view field, std::int32_t value) {
  // Writes only the low 4 bytes of the 8-byte slot; the rest stays as it was, zero in a fresh
  // object.
  game_.put_u32(field_at(object, field), static_cast<std::uint32_t>(value));
}
void GameWorld::set_u64(Address object, std::string_view field, std::uint64_t value) {
  game_.put_u64(field_at(object, field), value);
}
void GameWorld::set_bool(Address object, std::string_view field, bool value) {
  game_.put_u8(field_at(object, field), value ? 1 : 0);
}

Address GameWorld::static_slot(std::string_view class_full_name, std::string_view field) const {
  const ClassInfo& of = info(class_full_name);
  // statics.at throws out_of_range when the class has no static of that name.
  return of.storage + of.statics.at(std::string(field));
}

void GameWorld::set_instance(std::string_view class_full_name, Address instance) {
  // Works only for classes defined with an s_instance static.
  game_.put_u64(static_slot(class_full_name, "s_instance"), instance);
}

Address GameWorld::utf16(std::u16string_view text) {
  // Size covers the header up to string_chars, two bytes per unit and a zero terminator, e.g. Сова
  // is 4 units, so string_chars + 10.
  const Address made = game_.add_object(
      klass("System.String"), static_cast<std::uint32_t>(layout().string_chars + 2 * text.size() + 2));
  // The length counts UTF-16 units, so a surrogate pair counts as 2.
  game_.put_u32(made + layout().string_length, static_cast<std::uint32_t>(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i) game_.put_u16(made + layout().string_chars + 2 * i, text[i]);
  return made;
}

Address GameWorld::string(std::string_view utf8) {
  return utf16(to_utf16(utf8));
}

Address GameWorld::array_of(std::string_view array_class, std::size_t length, std::size_t element_size) {
  const Address made = game_.add_object(
      klass(array_class), static_cast<std::uint32_t>(layout().array_data + length * element_size));
  // The length is written as 64 bits; elements start at array_data.
  game_.put_u64(made + layout().array_length, length);
  return made;
}

Address GameWorld::ref_array(const std::vector<Address>& elements, std::size_t length) {
  // At least as long as elements; extra slots stay null.
  const Address made = array_of("System.Object[]", std::max(length, elements.size()), 8);
  for (std::size_t i = 0; i < elements.size(); ++i)
    game_.put_u64(made + layout().array_data + 8 * i, elements[i]);
  return made;
}

Address GameWorld::int_array(const std::vector<std::int32_t>& elements) {
  const Address made = array_of("System.Int32[]", elements.size(), 4);
  for (std::size_t i = 0; i < elements.size(); ++i)
    game_.put_u32(made + layout().array_data + 4 * i, static_cast<std::uint32_t>(elements[i]));
  return made;
}

Address GameWorld::list(const std::vector<Address>& items, std::optional<std::int32_t> size) {
  const Address made = object("List`1");
  // Backing arrays have room to spare, as the game's do.
  set_ref(made, "_items", ref_array(items, items.size() + 3));
  // size lets a test set _size apart from the number of items given.
  set_i32(made, "_size", size.value_or(static_cast<std::int32_t>(items.size())));
  return made;
}

Address GameWorld::int_list(const std::vector<std::int32_t>& items) {
  const Address made = object("List`1");
  // Unlike list, the int array has no spare room.
  set_ref(made, "_items", int_array(items));
  set_i32(made, "_size", static_cast<std::int32_t>(items.size()));
  return made;
}

Address GameWorld::map(const std::vector<std::int32_t>& keys, const std::vector<Address>& values) {
  const Address made = object("Map`2");
  std::vector<std::int32_t> key_slots = keys;
  // Keys are zero-padded, or cut, to values.size() + 2, matching the value array; e.g. two values
  // give keySlots and valueSlots of length 4 with touchedSlots 2.
  key_slots.resize(values.size() + 2);
  set_ref(made, "keySlots", int_array(key_slots));
  set_ref(made, "valueSlots", ref_array(values, values.size() + 2));
  set_i32(made, "touchedSlots", static_cast<std::int32_t>(values.size()));
  return made;
}

Address GameWorld::dictionary(const std::vector<DictionaryEntry>& entries) {
  const Address made = object("Dictionary`2");
  // One more entry than given, left zeroed at the end.
  const Address array = array_of("System.Entry[]", entries.size() + 1, kEntryStride);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Entries are written from array_data without a header, kEntryStride bytes apart: hash code,
    // next (-1 for each entry), key and value at 0, 4, 8 and 16.
    const Address entry = array + layout().array_data + kEntryStride * i;
    game_.put_u32(entry, static_cast<std::uint32_t>(entries[i].hash_code));
    game_.put_u32(entry + 4, static_cast<std::uint32_t>(-1));
    game_.put_u64(entry + 8, entries[i].key);
    game_.put_u64(entry + 16, entries[i].value);
  }
  // _buckets is never set; only _entries and _count carry the contents.
  set_ref(made, "_entries", array);
  set_i32(made, "_count", static_cast<std::int32_t>(entries.size()));
  return made;
}

Address GameWorld::account_id(std::string_view class_full_name, std::optional<EntityId> id) {
  const Address made = object(class_full_name);
  // Without an id the account object still exists, with a null EntityId.
  if (id) {
    const Address entity = object("Blizzard.GameService.Protocol.EntityId");
    set_u64(entity, "high_", id->high);
    set_u64(entity, "low_", id->low);
    set_ref(made, "<EntityId>k__BackingField", entity);
  }
  return made;
}

Address GameWorld::set_scene(std::int32_t mode) {
  const Address scene = object("SceneMgr");
  set_i32(scene, "m_mode", mode);
  set_instance("SceneMgr", scene);
  return scene;
}

Address GameWorld::card(const CardSpec& spec) {
  const Address entity_def = object("EntityDef");
  set_ref(entity_def, "m_cardIdInternal", string(spec.id));
  const Address made = object("CollectibleCard");
  set_i32(made, "<OwnedCount>k__BackingField", spec.owned);
  set_ref(made, "m_EntityDef", entity_def);
  set_i32(made, "m_PremiumType", spec.premium);
  return made;
}

Address GameWorld::deck(const DeckSpec& spec) {
  const Address made = object("CollectionDeck");
  std::vector<Address> slots;
  for (const auto& [card_id, counts] : spec.slots) {
    const Address slot = object("CollectionDeckSlot");
    set_ref(slot, "m_count", int_list(counts));
    set_ref(slot, "m_cardId", string(card_id));
    slots.push_back(slot);
  }
  set_i32(made, "<Type>k__BackingField", spec.type);
  set_bool(made, "m_netContentsLoaded", spec.loaded);
  set_ref(made, "m_slots", list(slots));
  set_u64(made, "ID", static_cast<std::uint64_t>(spec.id));
  if (spec.name) set_ref(made, "m_name", string(*spec.name));
  if (spec.hero) set_ref(made, "<HeroCardID>k__BackingField", string(*spec.hero));
  set_i32(made, "<FormatType>k__BackingField", spec.format);
  return made;
}

Address GameWorld::set_collection(const std::vector<Address>& cards, const std::vector<Address>& decks) {
  const Address manager = object("CollectionManager");
  set_ref(manager, "m_collectibleCards", list(cards));
  std::vector<std::int32_t> keys;
  // Deck keys run from 100, e.g. three decks get 100, 101 and 102.
  for (std::size_t i = 0; i < decks.size(); ++i) keys.push_back(static_cast<std::int32_t>(100 + i));
  set_ref(manager, "m_decks", map(keys, decks));
  set_instance("CollectionManager", manager);
  return manager;
}

Address GameWorld::rating_info(std::int32_t solo, std::int32_t duo) {
  const Address made = object("NetCacheBaconRatingInfo");
  set_i32(made, "<Rating>k__BackingField", solo);
  set_i32(made, "<DuosRating>k__BackingField", duo);
  return made;
}

Address GameWorld::medal_info(const std::vector<MedalSpec>& medals) {
  std::vector<std::int32_t> formats;
  std::vector<Address> values;
  for (const MedalSpec& medal : medals) {
    const Address data = object("MedalInfoData");
    set_i32(data, "<LeagueId>k__BackingField", medal.league);
    set_i32(data, "<StarLevel>k__BackingField", medal.star_level);
    set_i32(data, "<Stars>k__BackingField", medal.stars);
    set_i32(data, "_LegendRank", medal.legend_rank);
    formats.push_back(medal.format);
    values.push_back(data);
  }
  const Address made = object("NetCacheMedalInfo");
  set_ref(made, "MedalData", map(formats, values));
  return made;
}

Address GameWorld::other_net_cache_entry() {
  const Address made = object("NetCacheProfileProgress");
  set_i32(made, "m_level", 42);
  return made;
}

Address GameWorld::set_net_cache(const std::vector<Address>& entries) {
  const Address net_cache = object("NetCache");
  // Every NetCache entry gets key 7.
  std::vector<std::int32_t> keys(entries.size(), 7);
  set_ref(net_cache, "m_netCache", map(keys, entries));

  // Each service entry has hash code 0x1234 and a fresh RuntimeType object as key, and its
  // ServiceInfo holds another RuntimeType object, so the key and the info's type are different
  // objects.
  const auto service = [this](Address implementation) {
    const Address info = object("Blizzard.T5.Services.ServiceInfo");
    set_ref(info, "<Type>k__BackingField", game_.add_object(klass("System.RuntimeType")));
    set_ref(info, "<Service>k__BackingField", implementation);
    return DictionaryEntry{0x1234, game_.add_object(klass("System.RuntimeType")), info};
  };
  const Address locator = object("Blizzard.T5.Services.ServiceLocator");
  // The second entry has hash code -1 with a null key and value; the net cache is the third entry,
  // between two AchieveManager services.
  set_ref(locator, "m_services",
          dictionary({service(object("AchieveManager")),
                      {-1, 0, 0},
                      service(net_cache),
                      service(object("AchieveManager"))}));
  // The locator goes into ServiceManager's s_runtimeServices static; s_dynamicServices stays null.
  game_.put_u64(static_slot("Blizzard.T5.Services.ServiceManager", "s_runtimeServices"), locator);
  return net_cache;
}

Address GameWorld::set_presence(std::optional<EntityId> bnet, std::optional<EntityId> game,
                                std::optional<BattleTagSpec> battletag) {
  const Address presence = object("BnetPresenceMgr");
  set_ref(presence, "m_myBattleNetAccountId", account_id("BnetAccountId", bnet));
  set_ref(presence, "m_myGameAccountId", account_id("BnetGameAccountId", game));
  // Without a battletag m_myPlayer stays null; name and number are each optional inside it.
  if (battletag) {
    const Address tag = object("BnetBattleTag");
    if (battletag->name) set_ref(tag, "m_name", string(*battletag->name));
    if (battletag->number) set_ref(tag, "m_number", string(*battletag->number));
    const Address account = object("BnetAccount");
    set_ref(account, "m_battleTag", tag);
    const Address player = object("BnetPlayer");
    set_ref(player, "m_account", account);
    set_ref(presence, "m_myPlayer", player);
  }
  set_instance("BnetPresenceMgr", presence);
  return presence;
}

Address GameWorld::player(const PlayerSpec& spec) {
  const Address made = object("SharedPlayerInfo");
  set_ref(made, "m_gameAccountId", account_id("BnetGameAccountId", spec.game));
  // Without a hero m_playerHero stays null, and without a name m_name does; the game account
  // object is made in every case.
  if (spec.hero) {
    const Address hero = object("Entity");
    set_ref(hero, "m_cardIdInternal", string(*spec.hero));
    set_ref(made, "m_playerHero", hero);
  }
  if (spec.name) set_ref(made, "m_name", string(*spec.name));
  return made;
}

Address GameWorld::set_game_state(const std::vector<Address>& players,
                                  const std::vector<std::int32_t>& races) {
  const Address state = object("GameState");
  std::vector<std::int32_t> ids;
  // Players are keyed 1 to n in the order given, e.g. two players get 1 and 2.
  for (std::size_t i = 0; i < players.size(); ++i) ids.push_back(static_cast<std::int32_t>(i + 1));
  set_ref(state, "m_playerInfoMap", map(ids, players));
  set_ref(state, "m_availableRacesInBattlegroundsExcludingAmalgam", int_list(races));
  set_instance("GameState", state);
  return state;
}

Address GameWorld::set_leaderboard(std::optional<std::string> hovered_hero) {
  const Address manager = object("PlayerLeaderboardManager");
  // With no hovered hero, m_currentlyMousedOverTile stays null.
  if (hovered_hero) {
    const Address hero = object("Entity");
    set_ref(hero, "m_cardIdInternal", string(*hovered_hero));
    const Address tile = object("PlayerLeaderboardCard");
    set_ref(tile, "m_playerHeroEntity", hero);
    set_ref(manager, "m_currentlyMousedOverTile", tile);
  }
  set_instance("PlayerLeaderboardManager", manager);
  return manager;
}

void GameWorld::set_menus(bool guide, bool game_menu, bool options) {
  const std::tuple<const char*, const char*, bool> menus[] = {
      {"BattlegroundsMinionGalleryManager", "m_guideShown", guide},
      {"GameMenu", "m_isShown", game_menu},
      {"OptionsMenu", "m_isShown", options},
  };
  // Each menu is a new object with its flag set, and its s_instance is repointed to it.
  for (const auto& [name, flag, shown] : menus) {
    const Address menu = object(name);
    set_bool(menu, flag, shown);
    set_instance(name, menu);
  }
}

// Each builder makes new objects and repoints the singletons, so a second call leaves the first
// set in the heap with nothing pointing at it. The collection holds two CORE_CS2_029 cards with
// different premium values.
void GameWorld::populate_hub() {
  set_scene(3);
  set_collection(
      {card({"CORE_CS2_029", 2, 0}), card({"BT_100", 1, 1}), card({"CORE_CS2_029", 1, 1}),
       card({"EX1_001", 0, 0}), card({"TOY_100", 1, 3}), card({"RLK_500", 1, 2})},
      {deck({.id = 9'007'199'254'740'993,
             .name = "Ледяной маг",
             .hero = "HERO_08",
             .slots = {{"CORE_CS2_029", {2, 0}}, {"BT_100", {0, 1}}}}),
       deck({.id = 12, .name = "Охотник", .hero = "HERO_05", .format = 1, .slots = {{"EX1_001", {1}}}}),
       deck({.id = 20, .name = "Таверна", .type = 7})});
  set_net_cache({other_net_cache_entry(), rating_info(6543, 4321),
                 medal_info({{2, 5, 51, 3, 0}, {1, 1, 10, 2, 0}, {4, 6, 51, 0, 1234}})});
  set_presence(EntityId{0x0200'0000'0000'0001, 123'456'789},
               EntityId{0x0200'0000'5742'0002, 18'446'744'073'709'551'615ull},
               BattleTagSpec{"Вантрел", "2468"});
  set_leaderboard("TB_BaconShop_HERO_56");
  set_menus(false, true, false);
}

}  // namespace vantrel::memory::testing
