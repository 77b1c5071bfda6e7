/*
 * Keeps secrets in the Windows Credential Manager as generic credentials, one per service and
 * account pair, behind the SecretStore interface. read, write and erase all build the same target
 * name, so a secret written for a pair is found and removed by that same pair. A missing
 * credential reads as an empty optional, and erasing a missing one succeeds. failure_of sorts
 * error codes into store unavailable and other failures, each carrying the system's message.
 * system_secret_store hands out one shared instance, created on first use.
 */
#include "platform/secret_store.h"

#include <windows.h>
//
#include <wincred.h>

#include <memory>

#include "platform/windows/win32.h"

namespace vantrel::platform {

namespace {

using Kind = SecretFailure::Kind;
using windows_impl::widen;

struct CredFreeDeleter {
  // CredReadW allocates the credential, and it must be released with CredFree; the unique_ptr in
  // read does this on every return.
  void operator()(CREDENTIALW* credential) const { CredFree(credential); }
};

// One generic credential per pair, named "<service>/<account>"; the account is also its user name.
std::wstring target_of(std::string_view service, std::string_view account) {
  // For example, service "game" and account "alice" give the target "game/alice".
  return widen(std::string(service) + "/" + std::string(account));
}

SecretFailure failure_of(DWORD code) {
  // Without a logon session (a service account, a profile not loaded) the store cannot be used at all.
  const bool unavailable = code == ERROR_NO_SUCH_LOGON_SESSION || code == ERROR_INVALID_FUNCTION;
  return SecretFailure{unavailable ? Kind::unavailable : Kind::failed, windows_impl::error_text(code)};
}

class CredentialManagerStore final : public SecretStore {
 public:
  SecretResult<std::optional<std::string>> read(std::string_view service, std::string_view account) override {
    CREDENTIALW* raw = nullptr;
    if (CredReadW(target_of(service, account).c_str(), CRED_TYPE_GENERIC, 0, &raw) == 0) {
      const DWORD code = GetLastError();
      if (code == ERROR_NOT_FOUND) return std::optional<std::string>{};
      return failure_of(code);
    }
    const std::unique_ptr<CREDENTIALW, CredFreeDeleter> credential(raw);
    // The blob is returned byte for byte with its stored size; no terminator is assumed.
    return std::optional<std::string>(std::string(reinterpret_cast<const char*>(credential->CredentialBlob),
                                                  credential->CredentialBlobSize));
  }

  SecretResult<std::monostate> write(std::string_view service, std::string_view account,
                                     std::string_view secret) override {
    // The limit is checked first, so the DWORD cast of the size below cannot truncate.
    if (secret.size() > CRED_MAX_CREDENTIAL_BLOB_SIZE)
      return SecretFailure{Kind::failed,
                           "секрет длиннее " + std::to_string(CRED_MAX_CREDENTIAL_BLOB_SIZE) + " байт"};
    std::wstring target = target_of(service, account);
    std::wstring user = widen(account);
    // The copy gives CredentialBlob the writable buffer it needs, and it can be wiped afterwards
    // without touching the caller's data.
    std::string blob(secret);
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.UserName = user.data();
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = reinterpret_cast<BYTE*>(blob.data());
    // CRED_PERSIST_LOCAL_MACHINE keeps the credential across logon sessions on this computer.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    const BOOL written = CredWriteW(&credential, 0);
    // The blob is wiped whether or not the write succeeded.
    SecureZeroMemory(blob.data(), blob.size());
    if (written == 0) return failure_of(GetLastError());
    return std::monostate{};
  }

  SecretResult<std::monostate> erase(std::string_view service, std::string_view account) override {
    if (CredDeleteW(target_of(service, account).c_str(), CRED_TYPE_GENERIC, 0) == 0) {
      const DWORD code = GetLastError();
      // A missing credential counts as erased, so erase can safely be repeated.
      if (code != ERROR_NOT_FOUND) return failure_of(code);
    }
    return std::monostate{};
  }
};

}  // namespace

SecretStore& system_secret_store() {
  // A function-local static is constructed once, on the first call, even when several threads call
  // at once.
  static CredentialManagerStore store;
  return store;
}

}  // namespace vantrel::platform
