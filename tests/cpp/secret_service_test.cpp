// The token vault against the session's real Secret Service (the test run starts one).
#include <gtest/gtest.h>

#include "store/token_vault.h"

namespace vantrel::store {
namespace {

TEST(RealSecretService, StoresReplacesReadsAndForgetsTokens) {
  TokenVault& vault = token_vault();
  // Forgetting both accounts first clears whatever an earlier run left in the session's store, so
  // the reads below start from nothing. The third call checks that forgetting an absent entry is
  // still ok.
  ASSERT_TRUE(vault.forget(false).ok());
  ASSERT_TRUE(vault.forget(true).ok());
  ASSERT_TRUE(vault.forget(false).ok()) << "forgetting what is not there succeeds";

  auto empty = vault.get(false);
  ASSERT_TRUE(empty.ok()) << empty.error().text;
  EXPECT_FALSE(empty.value().has_value());

  auto stored = vault.set("tok-ru-1", false);
  ASSERT_TRUE(stored.ok()) << stored.error().text;
  EXPECT_EQ(vault.get(false).value(), "tok-ru-1");
  // The boolean picks the account: false is the ru token and true the intl token, and each is kept
  // apart from the other.
  EXPECT_FALSE(vault.get(true).value().has_value()) << "a ru token is not returned for intl";

  // Non-ASCII text shows that the token is stored and read back byte for byte.
  ASSERT_TRUE(vault.set("tok-ru-2 ünïcödé", false).ok());
  EXPECT_EQ(vault.get(false).value(), "tok-ru-2 ünïcödé") << "set replaces";
  ASSERT_TRUE(vault.set("tok-intl", true).ok());
  EXPECT_EQ(vault.get(true).value(), "tok-intl");

  ASSERT_TRUE(vault.forget(false).ok());
  EXPECT_FALSE(vault.get(false).value().has_value());
  EXPECT_EQ(vault.get(true).value(), "tok-intl") << "forgetting ru keeps intl";
  ASSERT_TRUE(vault.forget(true).ok());
  EXPECT_FALSE(vault.get(true).value().has_value());
}

// Run with a session bus address where nothing listens.
TEST(NoSecretService, EveryOperationSaysTheStoreIsUnavailable) {
  TokenVault& vault = token_vault();
  // The prefix that each unavailable-store error must begin with ("credential store unavailable:
  // "). The rest of the text is not checked.
  const std::string prefix = "Хранилище учётных данных недоступно: ";
  auto read = vault.get(false);
  ASSERT_FALSE(read.ok());
  EXPECT_TRUE(read.error().text.starts_with(prefix)) << read.error().text;
  auto stored = vault.set("never-stored-token", true);
  ASSERT_FALSE(stored.ok());
  EXPECT_TRUE(stored.error().text.starts_with(prefix)) << stored.error().text;
  // The error for a failed set must not contain the token it was asked to store.
  EXPECT_EQ(stored.error().text.find("never-stored-token"), std::string::npos);
  auto forgotten = vault.forget(false);
  ASSERT_FALSE(forgotten.ok());
  EXPECT_TRUE(forgotten.error().text.starts_with(prefix)) << forgotten.error().text;
}

}  // namespace
}  // namespace vantrel::store
