#include "support/image_host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace vantrel::memory::testing {

namespace {

constexpr std::size_t kPage = 4096;

std::size_t page_rounded(std::size_t size) {
  return (std::max<std::size_t>(size, 1) + kPage - 1) / kPage * kPage;
}

struct Planned {
  const HostedRegion* hosted;
  int fd = -1;
};

// Runs in the child: map everything, report, wait to be killed.
[[noreturn]] void host_regions(const std::vector<Planned>& planned, int report_fd, pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
  int failure = 0;
  for (const Planned& plan : planned) {
    const MemoryRegion& region = plan.hosted->region;
    void* want = reinterpret_cast<void*>(region.base);
    const std::size_t length = page_rounded(region.bytes.size());
    void* got = plan.fd >= 0 ? mmap(want, length, PROT_READ, MAP_PRIVATE | MAP_FIXED_NOREPLACE, plan.fd, 0)
                             : mmap(want, length, PROT_READ | PROT_WRITE,
                                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (got != want) {
      failure = got == MAP_FAILED ? errno : EEXIST;
      break;
    }
    if (plan.fd < 0) std::memcpy(got, region.bytes.data(), region.bytes.size());
  }
  if (write(report_fd, &failure, sizeof failure) != sizeof failure) _exit(1);
  for (;;) pause();
}

}  // namespace

ImageHost::ImageHost(const std::vector<HostedRegion>& regions) {
  char pattern[] = "/tmp/vantrel-image-host-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    error_ = "mkdtemp failed";
    return;
  }
  folder_ = pattern;

  std::vector<Planned> planned;
  for (const HostedRegion& hosted : regions) {
    Planned plan{&hosted};
    if (!hosted.file_name.empty()) {
      const auto path = folder_ / hosted.file_name;
      std::vector<std::uint8_t> bytes = hosted.region.bytes;
      bytes.resize(page_rounded(bytes.size()), 0);
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      plan.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    planned.push_back(plan);
  }

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
  } else {
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      close(report[0]);
      host_regions(planned, report[1], parent);
    }
    close(report[1]);
    running_ = pid_ > 0;
    int failure = 0;
    if (pid_ < 0) {
      error_ = "fork failed";
    } else if (read(report[0], &failure, sizeof failure) != sizeof failure) {
      error_ = "the image host died before it was ready";
    } else if (failure != 0) {
      error_ = std::string("the image host could not map the image: ") + std::strerror(failure);
    }
    close(report[0]);
  }
  for (const Planned& plan : planned)
    if (plan.fd >= 0) close(plan.fd);
  if (!error_.empty()) stop();
}

ImageHost::~ImageHost() {
  stop();
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

void ImageHost::stop() {
  if (!running_) return;
  running_ = false;
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace vantrel::memory::testing
