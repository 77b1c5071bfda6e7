/*
 * Keeps one access token per install in the platform's secret store, under service kVaultService
 * and an account chosen by the intl flag. Each operation turns a secret-store failure into an
 * Error. An unavailable store gets ErrorCode::unavailable, and any other failure is worded with
 * the operation's own template.
 */
#include "store/token_vault.h"

#include <fmt/format.h>

namespace vantrel::store {

namespace {

using platform::SecretFailure;

// A failure of the store as a whole, or the operation's own text.
Error vault_error(const SecretFailure& failure, std::string_view operation_template) {
  if (failure.kind == SecretFailure::Kind::unavailable) {
    return Error{fmt::format("Хранилище учётных данных недоступно: {}", failure.detail),
                 ErrorCode::unavailable};
  }
  // The template is chosen at run time, so it goes through fmt::runtime; it needs exactly one {}
  // to receive the detail.
  return Error{fmt::format(fmt::runtime(operation_template), failure.detail)};
}

Status status_of(const platform::SecretResult<std::monostate>& result, std::string_view operation_template) {
  if (const auto* failure = std::get_if<SecretFailure>(&result))
    return vault_error(*failure, operation_template);
  return success();
}

}  // namespace

std::string_view token_account(bool intl) {
  return intl ? "app-token-intl" : "app-token";
}

Result<std::optional<std::string>> TokenVault::get(bool intl) {
  auto result = secrets_.read(kVaultService, token_account(intl));
  if (const auto* failure = std::get_if<SecretFailure>(&result)) {
    return vault_error(*failure, "Не прочитать токен: {}");
  }
  // On success the variant holds an optional, which is nullopt when no token is stored for that
  // account.
  return std::get<0>(std::move(result));
}

Status TokenVault::set(std::string_view token, bool intl) {
  return status_of(secrets_.write(kVaultService, token_account(intl), token), "Не сохранить токен: {}");
}

Status TokenVault::forget(bool intl) {
  return status_of(secrets_.erase(kVaultService, token_account(intl)), "Не стереть токен: {}");
}

TokenVault& token_vault() {
  // This function-local static is built on the first call, and C++ makes that first construction
  // thread-safe.
  static TokenVault vault(platform::system_secret_store());
  return vault;
}

}  // namespace vantrel::store
