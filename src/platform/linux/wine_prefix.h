#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vantrel::platform::linux_impl {

// The Wine prefix the game runs in: WINEPREFIX when set, else ~/.wine. nullopt without a home folder.
std::optional<std::filesystem::path> wine_prefix();

// `below` resolved inside `base` one component at a time; a component that does not exist as written
// is matched against the folder's entries without regard to ASCII case, as Wine does.
std::filesystem::path resolve_ignoring_case(const std::filesystem::path& base,
                                            const std::filesystem::path& below);

}  // namespace vantrel::platform::linux_impl
