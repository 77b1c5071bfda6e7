#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/secret_store.h"
#include "util/result.h"

namespace vantrel::store {

inline constexpr const char* kVaultService = "Vantrel";

// The service account that holds the token of an install: "app-token" for ru, "app-token-intl" for intl.
std::string_view token_account(bool intl);

// The user's access tokens, one per install, in the credential store and never in a file.
class TokenVault {
 public:
  explicit TokenVault(platform::SecretStore& secrets) : secrets_(secrets) {}

  Result<std::optional<std::string>> get(bool intl);  // nullopt when no token is stored
  Status set(std::string_view token, bool intl);
  Status forget(bool intl);  // forgetting what is not there succeeds

 private:
  platform::SecretStore& secrets_;
};

// The vault over the user's own credential store.
TokenVault& token_vault();

}  // namespace vantrel::store
