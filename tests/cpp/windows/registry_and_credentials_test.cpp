// The system registry and the Credential Manager, through the platform layer and the parts of the program
// that use them. Each test works under keys and credentials of its own and removes them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "game/game_folder.h"
#include "platform/registry.h"
#include "platform/secret_store.h"
#include "store/token_vault.h"
#include "support/temp_dir.h"

namespace vantrel::platform {
namespace {

// Reinterprets the wide string as its raw bytes, 2 per character on Windows, keeping embedded
// NULs: the 9-character L"one\0two\0\0" becomes 18 bytes, the form in which the registry stores
// string data.
std::string bytes_of(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// A key below HKEY_LOCAL_MACHINE, removed with all it holds.
class MachineKey {
 public:
  // Creates the key, or opens it if present, with full access; a failure throws, so a test without
  // write access to HKEY_LOCAL_MACHINE stops here.
  explicit MachineKey(std::wstring path) : path_(std::move(path)) {
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS)
      throw std::runtime_error("RegCreateKeyExW failed");
  }
  // Closes the handle before deleting; RegDeleteTreeW clears what the key holds and RegDeleteKeyW
  // removes the key if it remains, both results unchecked.
  ~MachineKey() {
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, path_.c_str());
  }
  MachineKey(const MachineKey&) = delete;
  MachineKey& operator=(const MachineKey&) = delete;

  // Stores the bytes exactly as given under the given type, with no terminator added; the result
  // is not checked.
  void set(const wchar_t* name, DWORD type, const std::string& data) {
    RegSetValueExW(key_, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
  }

 private:
  std::wstring path_;
  HKEY key_ = nullptr;
};

TEST(WindowsRegistry, ReadsValuesAsStoredWithTheirTypes) {
  MachineKey key(L"SOFTWARE\\Vantrel Tests\\Values");
  // 15 characters, 30 bytes: the non-ASCII folder name checks that the data comes back byte for
  // byte, not converted.
  const std::string text = bytes_of(std::wstring(L"C:\\Games\\Игра\\", 15));  // with its NUL
  // Ends in the double NUL that closes a multi-string, which must come back as well.
  const std::string multi = bytes_of(std::wstring(L"one\0two\0\0", 9));
  const std::string big(5000, '\x5A');  // more than the first buffer holds
  key.set(L"InstallLocation", REG_SZ, text);
  key.set(L"Multi", REG_MULTI_SZ, multi);
  // The %ProgramFiles% reference must come back as stored, unexpanded.
  key.set(L"Expand", REG_EXPAND_SZ, bytes_of(std::wstring(L"%ProgramFiles%\\X", 17)));
  key.set(L"Number", REG_DWORD, std::string("\x01\x00\x00\x00", 4));
  key.set(L"Big", REG_BINARY, big);

  struct Case {
    const char* key;
    const char* value;
    std::uint32_t type;
    std::string data;
  };
  // Each case expects the stored type number and exactly the stored bytes.
  const Case cases[] = {
      {"SOFTWARE\\Vantrel Tests\\Values", "InstallLocation", kRegString, text},
      {"software\\VANTREL TESTS\\values", "installlocation", kRegString, text},  // names ignore case
      {"SOFTWARE\\Vantrel Tests\\Values", "Multi", kRegMultiString, multi},
      {"SOFTWARE\\Vantrel Tests\\Values", "Expand", kRegExpandString,
       bytes_of(std::wstring(L"%ProgramFiles%\\X", 17))},
      {"SOFTWARE\\Vantrel Tests\\Values", "Number", REG_DWORD, std::string("\x01\x00\x00\x00", 4)},
      {"SOFTWARE\\Vantrel Tests\\Values", "Big", REG_BINARY, big},
  };
  for (const Case& c : cases) {
    const auto value = read_local_machine_value(c.key, c.value);
    ASSERT_TRUE(value.has_value()) << c.key << " " << c.value;
    EXPECT_EQ(value->type, c.type) << c.value;
    EXPECT_EQ(value->data, c.data) << c.value;
  }
  // A missing value and a missing key both give no value.
  EXPECT_FALSE(read_local_machine_value("SOFTWARE\\Vantrel Tests\\Values", "Missing"));
  EXPECT_FALSE(read_local_machine_value("SOFTWARE\\Vantrel Tests\\No Such Key", "InstallLocation"));
}

// The folder comes from the InstallLocation value of the game's uninstall key; the marker file
// shows that the folder found is the temporary install.
TEST(WindowsRegistry, TheUninstallEntryNamesTheGameFolder) {
  testing::TempDir install;
  const std::wstring location = install.path().wstring() + L"\\";
  MachineKey key(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Hearthstone");

  testing::write_file(install / "marker", "");
  // Stored with a trailing backslash and a terminating NUL.
  key.set(L"InstallLocation", REG_SZ, bytes_of(location + std::wstring(1, L'\0')));
  const auto folder = game::registered_game_folder();
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(std::filesystem::exists(*folder / "marker")) << *folder;

  // A file in the folder's place is no install.
  key.set(L"InstallLocation", REG_SZ, bytes_of((install.path() / L"marker").wstring()));
  EXPECT_FALSE(game::registered_game_folder().has_value());
  // Nor is a value of another type.
  key.set(L"InstallLocation", REG_BINARY, bytes_of(location));
  EXPECT_FALSE(game::registered_game_folder().has_value());
}

TEST(WindowsCredentials, ASecretMakesTheRoundTripThroughTheCredentialManager) {
  SecretStore& store = system_secret_store();
  const std::string service = "Vantrel Tests";
  // 24 bytes: 10 for "токен", the NUL, and 13 for "с нулём"; the store must keep the bytes after
  // the NUL.
  const std::string secret = std::string("токен\0с нулём", 24);
  // Starts clean in case an interrupted run left entries behind.
  ASSERT_TRUE(std::holds_alternative<std::monostate>(store.erase(service, "one")));  // nothing there: fine
  ASSERT_TRUE(std::holds_alternative<std::monostate>(store.erase(service, "two")));

  auto missing = store.read(service, "one");
  ASSERT_TRUE(std::holds_alternative<std::optional<std::string>>(missing));
  EXPECT_FALSE(std::get<0>(missing).has_value());

  ASSERT_TRUE(std::holds_alternative<std::monostate>(store.write(service, "one", secret)));
  ASSERT_TRUE(std::holds_alternative<std::monostate>(store.write(service, "two", "other")));
  EXPECT_EQ(std::get<0>(store.read(service, "one")), std::optional<std::string>(secret));
  // Writing again under "one" replaces its secret and leaves "two" alone.
  ASSERT_TRUE(std::holds_alternative<std::monostate>(store.write(service, "one", "replaced")));
  EXPECT_EQ(std::get<0>(store.read(service, "one")), std::optional<std::string>("replaced"));
  EXPECT_EQ(std::get<0>(store.read(service, "two")), std::optional<std::string>("other"));
  // An entry is found only by service and account name together.
  EXPECT_EQ(std::get<0>(store.read("Other Service", "one")), std::nullopt);

  ASSERT_TRUE(std::holds_alternative<std::monostate>(store.erase(service, "one")));
  // Erasing removes only the named account.
  EXPECT_EQ(std::get<0>(store.read(service, "one")), std::nullopt);
  EXPECT_EQ(std::get<0>(store.read(service, "two")), std::optional<std::string>("other"));
  ASSERT_TRUE(std::holds_alternative<std::monostate>(store.erase(service, "two")));
}

// The flag picks one of two installs, each with a token slot of its own; both are cleared first so
// that tokens from earlier runs do not leak in.
TEST(WindowsCredentials, TheTokenVaultKeepsOneTokenPerInstall) {
  store::TokenVault vault(system_secret_store());
  ASSERT_TRUE(vault.forget(false));
  ASSERT_TRUE(vault.forget(true));

  ASSERT_TRUE(vault.set("ru-token", false));
  // get reports success separately from the token: an empty slot is a success holding nothing.
  auto ru = vault.get(false);
  auto intl = vault.get(true);
  ASSERT_TRUE(ru && intl);
  EXPECT_EQ(ru.value(), std::optional<std::string>("ru-token"));
  EXPECT_EQ(intl.value(), std::nullopt);

  ASSERT_TRUE(vault.forget(false));
  EXPECT_EQ(vault.get(false).value(), std::nullopt);
}

}  // namespace
}  // namespace vantrel::platform
