// The stand-in game's Mono module (mono-2.0-bdwgc.dll): as in the real runtime, `mono_get_root_domain`
// loads the root domain from a variable of the module (mov rax, [rip + d]; ret). The stand-in points that
// variable at the synthetic domain it has mapped.
extern "C" {

namespace {
void* root_domain = nullptr;
}

__declspec(dllexport) void* mono_get_root_domain() {
  return root_domain;
}

__declspec(dllexport) void stand_in_set_root_domain(void* domain) {
  root_domain = domain;
}

__declspec(dllexport) void* mono_thread_attach(void*) {
  return nullptr;
}
}
