/*
 * Places the memory regions of a synthetic game at their own addresses, either in a forked child
 * that stays alive or in the calling process. Module regions are first written to page-padded
 * files and opened read-only, so they are mapped from those files. Regions without a file name are
 * mapped anonymously and filled by copying. The constructor forks; the child maps everything,
 * writes 0 or an errno into a close-on-exec pipe, then pauses. The parent reads that report and
 * stops the child on any error, while write and stop act on the child until it is reaped.
 */
#include "support/image_host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/uio.h>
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
  // Rounds up to whole pages, never below one: 0 → 4096, 4096 → 4096, 4097 → 8192.
  return (std::max<std::size_t>(size, 1) + kPage - 1) / kPage * kPage;
}

// `hosted` points into the caller's region vector, which must outlive the plan; fd -1 marks an
// anonymous region.
struct Planned {
  const HostedRegion* hosted;
  int fd = -1;
};

// Writes each module region to a file named like the module and opens it.
std::vector<Planned> write_module_files(const std::vector<HostedRegion>& regions,
                                        const std::filesystem::path& folder) {
  std::vector<Planned> planned;
  for (const HostedRegion& hosted : regions) {
    Planned plan{&hosted};
    if (!hosted.file_name.empty()) {
      const auto path = folder / hosted.file_name;
      std::vector<std::uint8_t> bytes = hosted.region.bytes;
      // Padding the file to the mapped length means every page of the file mapping has file bytes
      // behind it.
      bytes.resize(page_rounded(bytes.size()), 0);
      std::ofstream(path, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      // If open fails, fd stays -1 and the region is mapped anonymously and filled by copying
      // instead.
      plan.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    planned.push_back(plan);
  }
  return planned;
}

void close_files(const std::vector<Planned>& planned) {
  for (const Planned& plan : planned)
    if (plan.fd >= 0) close(plan.fd);
}

// Maps every region at its address; 0 or the errno of the first failure. Safe after fork.
int map_planned(const std::vector<Planned>& planned) {
  for (const Planned& plan : planned) {
    const MemoryRegion& region = plan.hosted->region;
    void* want = reinterpret_cast<void*>(region.base);
    const std::size_t length = page_rounded(region.bytes.size());
    // MAP_FIXED_NOREPLACE refuses to replace a mapping that is already there. File mappings are
    // read-only; anonymous ones are writable so that write can change them later.
    void* got = plan.fd >= 0 ? mmap(want, length, PROT_READ, MAP_PRIVATE | MAP_FIXED_NOREPLACE, plan.fd, 0)
                             : mmap(want, length, PROT_READ | PROT_WRITE,
                                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    // A mapping placed anywhere other than the asked address counts as EEXIST.
    if (got != want) return got == MAP_FAILED ? errno : EEXIST;
    // Only the region's own bytes are copied; the rest of the last page stays zero.
    if (plan.fd < 0) std::memcpy(got, region.bytes.data(), region.bytes.size());
  }
  return 0;
}

// Runs in the child: map everything, report, wait to be killed.
[[noreturn]] void host_regions(const std::vector<Planned>& planned, int report_fd, pid_t parent) {
  // The child dies with its parent; the getppid check covers a parent that ended before prctl took
  // hold.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
  const int failure = map_planned(planned);
  // A report is sent even on success, so the parent's blocking read always gets an answer or end
  // of file.
  if (write(report_fd, &failure, sizeof failure) != sizeof failure) _exit(1);
  // Only a signal ends the child from here; stop sends SIGKILL.
  for (;;) pause();
}

}  // namespace

std::string host_regions_here(const std::vector<HostedRegion>& regions, const std::filesystem::path& folder) {
  const std::vector<Planned> planned = write_module_files(regions, folder);
  const int failure = map_planned(planned);
  close_files(planned);
  return failure == 0 ? std::string() : std::string("could not map the image: ") + std::strerror(failure);
}

ImageHost::ImageHost(const std::vector<HostedRegion>& regions, std::filesystem::path folder)
    : folder_(std::move(folder)) {
  if (folder_.empty()) {
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the created folder's path.
    char pattern[] = "/tmp/vantrel-image-host-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      error_ = "mkdtemp failed";
      return;
    }
    folder_ = pattern;
    own_folder_ = true;
  }
  const std::vector<Planned> planned = write_module_files(regions, folder_);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
  } else {
    // Taken before the fork so the child can tell whether the process that made it is still its
    // parent.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      close(report[0]);
      // host_regions never returns, so the child never runs the parent's code below.
      host_regions(planned, report[1], parent);
    }
    // With the parent's write end closed, a child that dies before reporting gives end of file
    // instead of a read that waits forever.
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
  close_files(planned);
  // stop does nothing when fork failed, because running_ is false then.
  if (!error_.empty()) stop();
}

ImageHost::~ImageHost() {
  stop();
  std::error_code ignored;
  // Only a folder the host made itself is removed, and errors are ignored so the destructor cannot
  // throw.
  if (own_folder_) std::filesystem::remove_all(folder_, ignored);
}

bool ImageHost::write(Address address, std::span<const std::uint8_t> bytes) {
  const iovec local{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
  const iovec remote{reinterpret_cast<void*>(address), bytes.size()};
  // Succeeds only when every byte lands; writes to the read-only file-backed regions fail.
  return running_ && process_vm_writev(pid_, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(bytes.size());
}

void ImageHost::stop() {
  if (!running_) return;
  running_ = false;
  kill(pid_, SIGKILL);
  // Retries a waitpid interrupted by a signal, so the killed child is always reaped.
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace vantrel::memory::testing
