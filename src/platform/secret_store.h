#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vantrel::platform {

// Why the system's credential store refused a request.
struct SecretFailure {
  enum class Kind {
    unavailable,  // the store cannot be used at all: not running, unreachable or locked
    failed,       // the store answered, but the operation failed
  };
  Kind kind;
  std::string detail;
};

template <class T>
using SecretResult = std::variant<T, SecretFailure>;

// Generic secrets addressed by a service and an account name, in the user's credential store.
// Secrets never appear in a failure's detail.
class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // nullopt when no secret is stored for the pair.
  virtual SecretResult<std::optional<std::string>> read(std::string_view service,
                                                        std::string_view account) = 0;
  virtual SecretResult<std::monostate> write(std::string_view service, std::string_view account,
                                             std::string_view secret) = 0;
  // Erasing what is not there succeeds.
  virtual SecretResult<std::monostate> erase(std::string_view service, std::string_view account) = 0;
};

// The user's own credential store (the Secret Service on Linux).
SecretStore& system_secret_store();

}  // namespace vantrel::platform
