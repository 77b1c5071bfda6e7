#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "support/fake_game.h"

namespace vantrel::memory::testing {

// A child process that holds the regions of a synthetic game at their own addresses (module regions
// mapped from files named like the modules, so that they show in /proc/<pid>/maps) and waits. The child
// is killed and reaped when the host goes, and dies with its parent.
class ImageHost {
 public:
  // The module files go to `folder` (kept), or to a temporary folder of the host's own (removed).
  explicit ImageHost(const std::vector<HostedRegion>& regions, std::filesystem::path folder = {});
  ~ImageHost();
  ImageHost(const ImageHost&) = delete;
  ImageHost& operator=(const ImageHost&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The child's id, also after it was stopped.
  std::uint32_t pid() const { return static_cast<std::uint32_t>(pid_); }
  std::filesystem::path folder() const { return folder_; }

  // Changes the child's memory, as the game changes its own (only its anonymous regions are writable).
  bool write(Address address, std::span<const std::uint8_t> bytes);

  // Kills and reaps the child now.
  void stop();

 private:
  int pid_ = -1;
  bool running_ = false;
  bool own_folder_ = false;
  std::filesystem::path folder_;
  std::string error_;
};

// Maps the regions into this very process the way the host's child does, module files written to
// `folder`. Anonymous regions stay writable. Returns the failure, empty on success.
std::string host_regions_here(const std::vector<HostedRegion>& regions, const std::filesystem::path& folder);

}  // namespace vantrel::memory::testing
