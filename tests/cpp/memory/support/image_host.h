#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fake_game.h"

namespace vantrel::memory::testing {

// A child process that holds the regions of a synthetic game at their own addresses (module regions
// mapped from files named like the modules, so that they show in /proc/<pid>/maps) and waits. The child
// is killed and reaped when the host goes, and dies with its parent.
class ImageHost {
 public:
  explicit ImageHost(const std::vector<HostedRegion>& regions);
  ~ImageHost();
  ImageHost(const ImageHost&) = delete;
  ImageHost& operator=(const ImageHost&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The child's id, also after it was stopped.
  std::uint32_t pid() const { return static_cast<std::uint32_t>(pid_); }
  std::filesystem::path folder() const { return folder_; }

  // Kills and reaps the child now.
  void stop();

 private:
  int pid_ = -1;
  bool running_ = false;
  std::filesystem::path folder_;
  std::string error_;
};

}  // namespace vantrel::memory::testing
