/*
 * Tests TokenVault against an in-memory SecretStore double that can be told to fail every call.
 * The vault keeps one token per install kind under the service "Vantrel", and the boolean passed
 * to set, get and forget picks the account. The tests read the double's map directly to see which
 * service/account pair was written. A scripted failure kind becomes a user-facing text: the
 * unavailable kind gives one shared text for all three operations, and the failed kind gives a
 * text that names the operation.
 */
#include "store/token_vault.h"

#include <gtest/gtest.h>

#include <map>

namespace vantrel::store {
namespace {

using platform::SecretFailure;
using Kind = SecretFailure::Kind;

// A credential store that keeps secrets in memory or fails as told.
class ScriptedSecrets final : public platform::SecretStore {
 public:
  // When set, each read, write and erase returns this failure before touching the map.
  std::optional<SecretFailure> failure;
  // Keyed by (service, account); a write overwrites, and erasing a missing key does nothing.
  std::map<std::pair<std::string, std::string>, std::string> secrets;

  platform::SecretResult<std::optional<std::string>> read(std::string_view service,
                                                          std::string_view account) override {
    if (failure) return *failure;
    auto it = secrets.find({std::string(service), std::string(account)});
    // A missing key is a successful read of an empty optional, not a failure.
    return it == secrets.end() ? std::optional<std::string>{} : std::optional<std::string>(it->second);
  }
  platform::SecretResult<std::monostate> write(std::string_view service, std::string_view account,
                                               std::string_view secret) override {
    if (failure) return *failure;
    secrets[{std::string(service), std::string(account)}] = secret;
    return std::monostate{};
  }
  platform::SecretResult<std::monostate> erase(std::string_view service, std::string_view account) override {
    if (failure) return *failure;
    secrets.erase({std::string(service), std::string(account)});
    return std::monostate{};
  }
};

TEST(TokenVault, EachInstallHasItsOwnAccount) {
  ScriptedSecrets secrets;
  TokenVault vault(secrets);
  ASSERT_TRUE(vault.set("ru-token", false).ok());
  EXPECT_EQ(secrets.secrets.at({"Vantrel", "app-token"}), "ru-token");
  // The intl account is still empty after only the non-intl token was set, so get succeeds with no
  // value.
  EXPECT_FALSE(vault.get(true).value().has_value());
  ASSERT_TRUE(vault.set("intl-token", true).ok());
  EXPECT_EQ(secrets.secrets.at({"Vantrel", "app-token-intl"}), "intl-token");
  EXPECT_EQ(vault.get(false).value(), "ru-token");
}

TEST(TokenVault, FailuresCarryTheirTexts) {
  struct Case {
    Kind kind;
    std::string get, set, forget;
  };
  const Case cases[] = {
      {Kind::unavailable, "Хранилище учётных данных недоступно: сбой",
       "Хранилище учётных данных недоступно: сбой", "Хранилище учётных данных недоступно: сбой"},
      {Kind::failed, "Не прочитать токен: сбой", "Не сохранить токен: сбой", "Не стереть токен: сбой"},
  };
  for (const auto& c : cases) {
    ScriptedSecrets secrets;
    // Both kinds get the same detail text, so the test shows only how the vault wraps it.
    secrets.failure = SecretFailure{c.kind, "сбой"};
    TokenVault vault(secrets);
    EXPECT_EQ(vault.get(false).error().text, c.get);
    EXPECT_EQ(vault.set("secret-token", true).error().text, c.set);
    EXPECT_EQ(vault.forget(false).error().text, c.forget);
  }
}

}  // namespace
}  // namespace vantrel::store
