#pragma once

#include <functional>
#include <string>

#include "commands/dispatcher.h"
#include "store/token_vault.h"

namespace vantrel::commands {

// What the shell's own commands need from the running program.
struct ShellServices {
  std::function<bool()> crashed_last_time;
  std::function<Status(const std::string& show, const std::string& quit)> set_tray_texts;
  store::TokenVault* vault = nullptr;
  // Removes the documents' local storage with its files; waits until it is done.
  std::function<Status()> clear_local_storage;
};

// app_log, app_crashed_last_time, store_read, store_write, token_get, token_set, token_forget, tray_texts,
// local_storage_clear.
void add_shell_commands(Dispatcher& dispatcher, ShellServices services);

}  // namespace vantrel::commands
