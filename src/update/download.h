#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "util/result.h"

typedef struct _GCancellable GCancellable;

namespace vantrel::update {

struct DownloadEvents {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::uint64_t chunk_length)> progress;
};

// Answers an HTTP GET's status and body (small documents: the release description). Blocking: runs
// on a worker thread.
struct HttpAnswer {
  unsigned status = 0;
  std::string body;
};
Result<HttpAnswer> fetch_document(const std::string& url, GCancellable* cancellable);

// Downloads `url` into `file` (created anew), blocking. The length must be `expected` when that is
// known, and the server's announced length otherwise; a longer, shorter or cut download fails and
// removes the file.
Status download_file(const std::string& url, const std::filesystem::path& file,
                     std::optional<std::uint64_t> expected, const DownloadEvents& events,
                     GCancellable* cancellable);

}  // namespace vantrel::update
