// The Windows platform tests. Started with --hold-memory, the executable is instead the child process whose
// memory the tests read: it prints the address of a readable page followed by an unreadable one, whose
// bytes are 0, 1, 2 ... 255 repeated, and waits for its input to close.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

int hold_memory() {
  constexpr SIZE_T kPage = 4096;
  auto* pages =
      static_cast<unsigned char*>(VirtualAlloc(nullptr, 2 * kPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (pages == nullptr) return 1;
  for (SIZE_T at = 0; at < kPage; ++at) pages[at] = static_cast<unsigned char>(at);
  DWORD old = 0;
  if (VirtualProtect(pages + kPage, kPage, PAGE_NOACCESS, &old) == 0) return 1;
  std::printf("page %llu\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pages)));
  std::fflush(stdout);
  char rest[64];
  while (std::fgets(rest, sizeof rest, stdin) != nullptr) {
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--hold-memory") == 0) return hold_memory();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
