/*
 * Reads the version string from the first bytes of the data file beside the game's executable.
 * unity_version_of_game resolves the executable's folder and reads exactly kUnityHeaderSize bytes.
 * unity_version_in then scans those bytes, split at NUL, for the first piece that matches the
 * version pattern.
 */
#include "memory/commands/unity_version.h"

#include <array>
#include <system_error>

#include "platform/read_file.h"
#include "util/utf8.h"

namespace vantrel::memory {

std::optional<std::string> unity_version_in(std::span<const std::uint8_t> header) {
  const std::string_view bytes(reinterpret_cast<const char*>(header.data()), header.size());
  std::size_t start = 0;
  // Using <= also checks the piece after the last NUL, or the whole buffer when it has no NUL. For
  // example, "x\0" followed by "1.2.3" yields "1.2.3", which is five bytes, starts with a digit
  // and contains a dot.
  while (start <= bytes.size()) {
    // find gives npos once no NUL remains, and min clamps that to the buffer's end.
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    const std::string_view piece = bytes.substr(start, end - start);
    if (piece.size() > 4 && piece[0] >= '0' && piece[0] <= '9' && piece.find('.') != std::string_view::npos &&
        utf8::is_valid(piece))
      return std::string(piece);
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> unity_version_of_game(std::string_view executable) {
  std::error_code ec;
  // The file is opened without following links, from the folder's canonical form.
  const std::filesystem::path folder =
      std::filesystem::canonical(std::filesystem::path(executable).parent_path(), ec);
  // A folder that cannot be resolved gives nullopt, the same as a missing file.
  if (ec || folder.empty()) return std::nullopt;
  auto opened = platform::ReadFile::open(folder / "Hearthstone_Data" / "globalgamemanagers");
  if (!opened || !opened.value()) return std::nullopt;
  std::array<char, kUnityHeaderSize> header;
  std::size_t got = 0;
  // read_at may return fewer bytes than asked, so reading repeats until all 64 arrive. A zero-byte
  // read means the file is shorter, and nullopt follows.
  while (got < header.size()) {
    auto read = opened.value()->read_at(got, std::span(header).subspan(got));
    if (!read || read.value() == 0) return std::nullopt;
    got += read.value();
  }
  return unity_version_in(std::span(reinterpret_cast<const std::uint8_t*>(header.data()), header.size()));
}

}  // namespace vantrel::memory
