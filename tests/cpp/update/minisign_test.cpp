/*
 * Tests the update signature checks: parsing the build's public key setting, and verifying a file
 * against a minisign signature. Signatures come from the test_package helpers and throwaway keys.
 * Each refusal case changes one thing (the key, its id, the signed data, the trusted comment or
 * the format) and expects its own error text. The last test runs the minisign command-line tool
 * itself, so a key and signature from that tool are checked too.
 */
#include "update/minisign.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/temp_dir.h"
#include "update/test_package.h"

namespace vantrel::update {
namespace {

using vantrel::testing::read_file;
using vantrel::testing::TempDir;
using vantrel::testing::write_file;

TEST(Minisign, AcceptsOnlyTheBuildKeysSignatureOfTheVeryFile) {
  TempDir dir;
  // Two independent key pairs: one plays the build key, the other a foreign signer.
  const auto key = testing::make_key();
  const auto other = testing::make_key();
  const auto public_key = parse_public_key(testing::public_key_setting(key));
  ASSERT_TRUE(public_key) << public_key.error().text;
  const std::string data = "package bytes";
  write_file(dir / "package", data);

  const std::string good = testing::sign(key, data);
  EXPECT_TRUE(verify_file(public_key.value(), good, dir / "package"));

  std::string forged_comment = good;
  // Changing the trusted comment after signing must break the global signature, which covers the
  // signature and the comment.
  forged_comment.replace(forged_comment.find("timestamp:1"), 11, "timestamp:2");
  const std::string wrong_data = testing::sign(key, "other bytes");
  auto other_key_same_id = other;
  // A foreign key given the build key's id gets past the id check and must fail on the signature
  // itself.
  other_key_same_id.id = key.id;
  const struct {
    const char* name;
    std::string signature;
    const char* text;
  } refused[] = {
      {"no signature", "", "У обновления нет подписи: пакет не установлен"},
      {"another key", testing::sign(other, data), "Обновление подписано чужим ключом: пакет не установлен"},
      {"another key under our id", testing::sign(other_key_same_id, data),
       "Подпись обновления не сходится с ключом программы: пакет не установлен"},
      {"another file", wrong_data, "Подпись обновления не сходится с ключом программы: пакет не установлен"},
      {"changed trusted comment", forged_comment,
       "Подпись обновления не сходится с ключом программы: пакет не установлен"},
      {"legacy form", testing::sign(key, data, "t", "Ed"),
       "Подпись обновления не читается (нужна подпись хеша файла, ED): пакет не установлен"},
      {"cut", good.substr(0, good.size() / 2),
       "Подпись обновления не читается (нужны четыре строки): пакет не установлен"},
  };
  // Every case expects its own text, so a case cannot pass by failing for some other reason.
  for (const auto& c : refused) {
    const auto verified = verify_file(public_key.value(), c.signature, dir / "package");
    ASSERT_FALSE(verified) << c.name;
    EXPECT_EQ(verified.error().text, c.text) << c.name;
  }
}

TEST(Minisign, RefusesABuildWithoutKeyOrWithABrokenOne) {
  // An empty setting means the build carries no key.
  EXPECT_EQ(parse_public_key("").error().text,
            "В сборке нет ключа обновлений: обновление не проверить — скачайте новую версию с сайта");
  EXPECT_FALSE(parse_public_key("not base64!"));
  // This is valid base64 of a single line, so the decoded key file has no key line.
  EXPECT_FALSE(parse_public_key("b25lIGxpbmUK"));  // "one line\n"
}

// The release tool signs packages; what it writes must pass here.
TEST(Minisign, VerifiesWhatTheMinisignToolSigns) {
  TempDir dir;
  // Runs a shell command in the temporary folder with its output discarded, and returns
  // std::system's status.
  const auto run = [&](const std::string& command) {
    return std::system(("cd '" + dir.path().string() + "' && " + command + " >/dev/null 2>&1").c_str());
  };
  // Generates a key pair without a password (-W) into key.pub and key.sec.
  ASSERT_EQ(run("minisign -G -W -p key.pub -s key.sec"), 0)
      << "minisign (tools/install-deps --test) is needed";
  write_file(dir / "package.tar.gz", std::string(100000, 'x'));
  // Signs with a trusted comment; the tool writes the signature to package.tar.gz.minisig.
  ASSERT_EQ(run("minisign -S -s key.sec -m package.tar.gz -t 'vantrel 0.2.0'"), 0);
  // The build setting is the key file in base64.
  ASSERT_EQ(run("{ base64 -w0 key.pub > key.setting; }"), 0);
  const auto key = parse_public_key(read_file(dir / "key.setting"));
  ASSERT_TRUE(key) << key.error().text;
  EXPECT_TRUE(verify_file(key.value(), read_file(dir / "package.tar.gz.minisig"), dir / "package.tar.gz"));
  // Rewriting the package with other bytes of the same size must make the old signature fail.
  write_file(dir / "package.tar.gz", std::string(100000, 'y'));
  EXPECT_FALSE(verify_file(key.value(), read_file(dir / "package.tar.gz.minisig"), dir / "package.tar.gz"));
}

}  // namespace
}  // namespace vantrel::update
