// The memory tests' child that holds a synthetic game lays its modules out as file mappings, which only
// Linux lists as modules: here it refuses, and the tests that read through it are left out of this build.
#include "support/image_host.h"

namespace vantrel::memory::testing {

ImageHost::ImageHost(const std::vector<HostedRegion>&, std::filesystem::path folder)
    : folder_(std::move(folder)) {
  error_ = "no child process holds a synthetic game on Windows";
}

ImageHost::~ImageHost() = default;

bool ImageHost::write(Address, std::span<const std::uint8_t>) {
  return false;
}

void ImageHost::stop() {}

}  // namespace vantrel::memory::testing
