/*
 * Reads and writes whole files in binary mode, so bytes pass through unchanged. A file that cannot
 * be opened reads as empty, and a write reports nothing.
 */
#include "support/temp_dir.h"

#include <fstream>
#include <iterator>

namespace vantrel::testing {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace vantrel::testing
