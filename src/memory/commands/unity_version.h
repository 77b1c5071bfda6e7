#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantrel::memory {

// How much of globalgamemanagers the version is looked for in.
inline constexpr std::size_t kUnityHeaderSize = 64;

// The Unity version among the NUL-separated pieces of a data file's header: the first piece of valid
// UTF-8, longer than 4 bytes, that starts with a digit and contains a dot.
std::optional<std::string> unity_version_in(std::span<const std::uint8_t> header);

// The Unity version of the game whose executable is `executable` (its Hearthstone_Data/globalgamemanagers);
// nullopt when the file is missing, shorter than its header or unreadable.
std::optional<std::string> unity_version_of_game(std::string_view executable);

}  // namespace vantrel::memory
