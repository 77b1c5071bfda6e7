/*
 * Finds entries in the game's net cache. It goes from the service manager's statics to a service
 * locator, then through its m_services dictionary to the service whose class is simply named
 * NetCache. From there it searches that object's m_netCache map for the value whose class has the
 * requested simple name. read_rating and read_ranks use find_net_cache_entry to read rating fields
 * and per-format medal data. Each step that finds nothing yet gives nullopt, while failed reads
 * and a missing service-locator assembly are errors.
 */
#include "memory/hearthstone/net_cache.h"

#include <fmt/format.h>

#include "memory/managed/collections.h"
#include "memory/managed/object_fields.h"
#include "memory/mono/class_map.h"
#include "memory/mono/fields.h"
#include "memory/try.h"

namespace vantrel::memory {

namespace {

Result<std::string> simple_class_name_of(MonoView& view, Address object) {
  VANTREL_TRY(klass, class_of_object(view, object));
  return class_simple_name(view, klass);
}

// The service locator the game registered its services with; 0 before there is one.
Result<Address> service_locator(MonoView& view) {
  VANTREL_TRY(image, find_assembly(view, kServiceLocatorAssembly));
  if (!image) return Error{fmt::format("в домене нет сборки {}", kServiceLocatorAssembly)};
  VANTREL_TRY(manager, find_class(view, *image, "Blizzard.T5.Services.ServiceManager"));
  // Runtime services are preferred. Dynamic services are the fallback, and only in that case is
  // the locator read as an instance field of the object.
  VANTREL_TRY(runtime, read_static_pointer(view, manager, "s_runtimeServices"));
  if (runtime != 0) return runtime;
  VANTREL_TRY(dynamic, read_static_pointer(view, manager, "s_dynamicServices"));
  // With neither static set there is no locator yet, which is reported as 0 and becomes nullopt in
  // the caller.
  if (dynamic == 0) return Address{0};
  return pointer_field(view, dynamic, "m_serviceLocator");
}

Result<Address> find_net_cache(MonoView& view, Address locator) {
  VANTREL_TRY(services, pointer_field(view, locator, "m_services"));
  VANTREL_TRY(pairs, read_dictionary_pairs(view, services));
  // Dictionary keys are ignored. A service is recognised by the simple name of its runtime class,
  // and the first match in entry order wins.
  for (const auto& [type, info] : pairs) {
    if (info == 0) continue;
    VANTREL_TRY(service, pointer_field(view, info, "<Service>k__BackingField"));
    if (service == 0) continue;
    VANTREL_TRY(name, simple_class_name_of(view, service));
    if (name == "NetCache") return service;
  }
  return Address{0};
}

}  // namespace

Result<std::optional<Address>> find_net_cache_entry(GameContext& context, std::string_view class_name) {
  MonoView& view = context.view;
  VANTREL_TRY(locator, service_locator(view));
  if (locator == 0) return std::optional<Address>{};
  VANTREL_TRY(net_cache, find_net_cache(view, locator));
  if (net_cache == 0) return std::optional<Address>{};
  VANTREL_TRY(entries, pointer_field(view, net_cache, "m_netCache"));
  VANTREL_TRY(values, read_map_values(view, entries));
  // The first map value, in slot order, whose class has the given simple name is returned;
  // read_map_values has already dropped null slots.
  for (const Address entry : values) {
    VANTREL_TRY(name, simple_class_name_of(view, entry));
    if (name == class_name) return std::optional<Address>(entry);
  }
  return std::optional<Address>{};
}

Result<std::optional<Rating>> read_rating(GameContext& context) {
  VANTREL_TRY(entry, find_net_cache_entry(context, "NetCacheBaconRatingInfo"));
  if (!entry) return std::optional<Rating>{};
  // Both ratings come from the same entry, and a failure reading either fails the whole call.
  VANTREL_TRY(solo, i32_field(context.view, *entry, "<Rating>k__BackingField"));
  VANTREL_TRY(duo, i32_field(context.view, *entry, "<DuosRating>k__BackingField"));
  return std::optional<Rating>(Rating{solo, duo});
}

Result<std::optional<std::vector<RankEntry>>> read_ranks(GameContext& context) {
  MonoView& view = context.view;
  VANTREL_TRY(entry, find_net_cache_entry(context, "NetCacheMedalInfo"));
  if (!entry) return std::optional<std::vector<RankEntry>>{};
  VANTREL_TRY(medals, pointer_field(view, *entry, "MedalData"));
  VANTREL_TRY(pairs, read_map_pairs(view, medals));
  std::vector<RankEntry> ranks;
  ranks.reserve(pairs.size());
  // Each map key is a format number, and each medal object's four fields become one RankEntry, in
  // slot order with null values already dropped by read_map_pairs.
  for (const auto& [format, medal] : pairs) {
    VANTREL_TRY(league, i32_field(view, medal, "<LeagueId>k__BackingField"));
    VANTREL_TRY(star_level, i32_field(view, medal, "<StarLevel>k__BackingField"));
    VANTREL_TRY(stars, i32_field(view, medal, "<Stars>k__BackingField"));
    VANTREL_TRY(legend_rank, i32_field(view, medal, "_LegendRank"));
    ranks.push_back(RankEntry{format, league, star_level, stars, legend_rank});
  }
  return std::optional<std::vector<RankEntry>>(std::move(ranks));
}

}  // namespace vantrel::memory
