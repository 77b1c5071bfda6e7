// The parts of reading another program's files that only use ReadFile itself: the same on every system.
#include "platform/read_file.h"

#include <algorithm>

#include "platform/portable/still_as_read.h"
#include "platform/replace_file.h"

namespace vantrel::platform {

Result<std::uint64_t> ReadFile::size() const {
  auto stamped = stamp();
  if (!stamped) return stamped.error();
  return stamped.value().size;
}

Result<std::string> ReadFile::read_all(std::uint64_t limit) const {
  const Error too_long{"файл больше " + std::to_string(limit) + " байт"};
  auto length = size();
  if (!length) return length.error();
  if (length.value() > limit) return too_long;
  // One byte more than allowed is asked for, so that a file that grew meanwhile is noticed.
  std::string data(static_cast<std::size_t>(length.value()) + 1, '\0');
  std::size_t done = 0;
  for (;;) {
    if (done == data.size()) {
      if (data.size() > limit) return too_long;
      data.resize(std::min<std::uint64_t>(limit + 1, data.size() * 2));
    }
    auto got = read_at(done, std::span(data.data() + done, data.size() - done));
    if (!got) return got.error();
    if (got.value() == 0) break;
    done += got.value();
  }
  data.resize(done);
  return data;
}

Result<std::optional<ReadSnapshot>> read_snapshot(const std::filesystem::path& path, std::uint64_t limit) {
  auto opened = ReadFile::open(path);
  if (!opened) return opened.error();
  if (!opened.value()) return std::optional<ReadSnapshot>{};
  auto stamp = opened.value()->stamp();
  if (!stamp) return stamp.error();
  auto content = opened.value()->read_all(limit);
  if (!content) return content.error();
  return std::optional<ReadSnapshot>(ReadSnapshot{stamp.value(), std::move(content.value())});
}

namespace portable {

bool still_as_read(const std::filesystem::path& path, const std::optional<ReadSnapshot>& was) {
  auto now = ReadFile::open(path);
  if (!now) return false;  // a link or another kind of file was put there
  if (!now.value() || !was) return !now.value() && !was;
  auto stamp = now.value()->stamp();
  if (!stamp || stamp.value() != was->stamp) return false;
  auto content = now.value()->read_all(was->content.size());
  return content && content.value() == was->content;
}

}  // namespace portable

}  // namespace vantrel::platform
