# Sources of the back end's libraries that call no window toolkit and no OS directly, listed once for the
# Linux build and the Windows cross build (cmake/windows). Paths are relative to the repository.
set(vantrel_util_sources
  src/util/callback_guard.cpp
  src/util/text.cpp
  src/util/utf8.cpp
  src/util/worker_pool.cpp
)

# Everything of the back end that tests can call without a window.
set(vantrel_core_sources
  src/app/language_script.cpp
  src/commands/args.cpp
  src/commands/dispatcher.cpp
  src/commands/shell_commands.cpp
  src/game/saved_game_folder.cpp
  src/log/program_log.cpp
  src/log/log_setup.cpp
  src/channel/document_channel.cpp
  src/channel/document_policy.cpp
  src/channel/start_script.cpp
  src/channel/window_operation.cpp
  src/channel/window_table.cpp
  src/store/entry_name.cpp
  src/store/settings_store.cpp
  src/store/token_vault.cpp
  src/windows/compositing.cpp
  src/windows/placement.cpp
  src/util/version.cpp
)
