/*
 * Runs the GTK application. The first activation builds the command dispatcher, runs the logging
 * and game setup steps, creates the shell windows and then the steps that need them, ending with
 * the tray; later activations only raise the main window. Every piece of state lives in one
 * Program on run's stack, reached by GTK handlers through the signal user data and by callbacks
 * through references. After the event loop run tears things down in a fixed order, then reports a
 * start error, attempts a requested restart, or returns the loop's status.
 */
#include "app/application.h"

#include <fmt/format.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string_view>

#include "app/language_script.h"
#include "app/panic.h"
#include "channel/document_policy.h"
#include "commands/dispatcher.h"
#include "commands/shell_commands.h"
#include "game/game_commands.h"
#include "game/log_config_watcher.h"
#include "game/saved_game_folder.h"
#include "log/log_setup.h"
#include "log/program_log.h"
#include "memory/commands/memory_commands.h"
#include "platform/compositor.h"
#include "platform/folders.h"
#include "platform/linux/glib_ptr.h"
#include "platform/process_control.h"
#include "platform/quit_signals.h"
#include "platform/tray.h"
#include "shell/embedded_assets.h"
#include "shell/main_loop.h"
#include "shell/service_sites.h"
#include "shell/shell.h"
#include "store/token_vault.h"
#include "update/update_commands.h"
#include "util/callback_guard.h"
#include "util/version.h"
#include "util/worker_pool.h"
#include "windows/compositing.h"
#include "windows/window_commands.h"

namespace vantrel::app {

namespace {

using platform::linux_impl::GObjectPtr;
constexpr const char* kAutomationFlag = "--automation";

// Everything the running program holds; lives from the first activation to the end of the event loop.
struct Program {
  GObjectPtr<GtkApplication> application;
  bool automation = false;
  // Read through the crashed_last_time callback handed to the shell commands.
  std::atomic<bool> crashed_last_time{false};
  // Decides whether panic logging is installed and whether a start error is also written to the
  // log.
  bool log_ready = false;
  bool started = false;
  bool restart_requested = false;
  std::optional<std::string> start_error;
  // The three pools become the dispatcher's executors; ordered has one thread, so its jobs never
  // run at the same time.
  WorkerPool workers{commands::kWorkerThreads};
  WorkerPool blocking{commands::kBlockingThreads};
  WorkerPool ordered{1};
  std::unique_ptr<commands::Dispatcher> dispatcher;
  std::unique_ptr<shell::Shell> shell;
  std::unique_ptr<platform::Tray> tray;
  std::unique_ptr<platform::CompositorWatch> compositor_watch;
  // Shared because the update commands hold it too, while run still needs it for shutdown and
  // restart_into.
  std::shared_ptr<update::Updater> updater;
};

void quit(Program& program) {
  g_application_quit(G_APPLICATION(program.application.get()));
}

Status create_tray(Program& program) {
  const shell::EmbeddedAsset* icon = shell::find_embedded_asset("/icons/vantrel.png");
  if (icon == nullptr) return Error{"у программы нет иконки"};
  const std::string_view png(reinterpret_cast<const char*>(icon->bytes.data()), icon->bytes.size());

  // The pixbuf exists only after both the write and the close succeed.
  const GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  const bool loaded = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()),
                                              png.size(), nullptr) &&
                      gdk_pixbuf_loader_close(loader.get(), nullptr);
  GdkPixbuf* picture = loaded ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;  // the loader's
  if (picture == nullptr) return Error{"у программы нет иконки"};
  gtk_window_set_default_icon(picture);

  // The menu callbacks hold Program by reference, which stays valid because run resets the tray
  // before Program ends.
  platform::TrayMenu menu{"Показать", "Выход", [&program] { program.shell->present_main(); },
                          [&program] { quit(program); }};
  auto tray = platform::create_tray(png, "Vantrel", std::move(menu));
  if (!tray) return tray.error();
  program.tray = std::move(tray.value());
  return success();
}

// Setup steps 1 to 9; steps 10 to 12 need the windows (see on_activate). A failure here stops the start.
Status setup(Program& program) {
  program.crashed_last_time = log::start_program_log();  // steps 1-5
  // Without a log folder no panic logging is installed and start errors go to stderr only.
  program.log_ready = log::log_folder().has_value();
  if (program.log_ready) install_panic_logging();  // step 6
  // A missing session bus is only logged; the start goes on.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
    log::write_log("log", "сеансовой шины D-Bus нет: второй запуск не передаст управление первому");
  }
  game::load_saved_game_folder();  // steps 7-8
  game::start_log_config_watcher([&program](const std::string& event, const std::string& payload) {  // step 9
    // Copies of event and payload go to the main thread, and shell is checked there because
    // watcher events can come before the shell exists.
    shell::post_to_main([&program, event, payload] {
      if (program.shell) program.shell->broadcast(event, payload, "");
    });
  });
  return success();
}

// The updater asks the update endpoints of the two sites; a test service stands in for both.
std::shared_ptr<update::Updater> make_updater(Program& program) {
  const shell::ServiceSites& sites = shell::service_sites();
  // The path is joined to both site roots unformatted, braces included, and handed to the updater
  // as is.
  constexpr const char* kPath = "/api/app/update/{{target}}/{{arch}}/{{current_version}}";
  update::UpdaterConfig config{
      .endpoint_templates = {sites.ru + kPath, sites.intl + kPath},
      .public_key = VANTREL_UPDATE_PUBLIC_KEY,
      .current_version = std::string(program_version()),
      .target = "linux",
      .arch = "x86_64",
      .allowed_url = [](const std::string& url) -> Status {
        // Any update package URL outside the service sites is rejected.
        auto allowed = shell::allowed_address(shell::service_sites(), url);
        if (!allowed) return Error{fmt::format("Пакет обновления вне сайтов сервиса: {}", url)};
        return success();
      },
      .download_folder = []() -> Result<std::filesystem::path> {
        auto logs = platform::log_folder();
        if (!logs) return logs.error();
        // The updates folder is a sibling of the log folder.
        return logs.value().parent_path() / "updates";
      },
      .executable = platform::executable_path,
      .emit =
          [&program](const std::string& label, const std::string& event, const std::string& payload) {
            shell::post_to_main([&program, label, event, payload] {
              if (program.shell) program.shell->send_to(label, event, payload, "");
            });
          },
  };
  return std::make_shared<update::Updater>(std::move(config));
}

// Without compositing the windows that cover the game are held back (Shell); they show as soon as a
// compositing manager takes the screen, and go again if it leaves. The watch stays for the run.
void follow_compositing(Program& program, bool held_back) {
  // The notice is given once at start when covering windows are held back.
  if (held_back) windows::no_compositing_notice().tell();
  program.compositor_watch = platform::watch_compositor([&program](bool composited) {
    if (!program.shell) return;
    // The log line and notice come only when the shell reports a change, so repeated reports of
    // the same state stay silent.
    if (composited && program.shell->show_held_back()) {
      log::write_log("log", "композитный менеджер появился: окна board и oppboard показаны");
    } else if (!composited && program.shell->hold_back_covering()) {
      windows::no_compositing_notice().tell();
      log::write_log("log", "композитный менеджер пропал: окна board и oppboard скрыты");
    }
  });
}

void build_commands(Program& program) {
  commands::Executors executors{shell::post_to_main, &program.workers, &program.blocking, &program.ordered};
  program.dispatcher = std::make_unique<commands::Dispatcher>(std::move(executors));
  commands::add_shell_commands(
      *program.dispatcher,
      {.crashed_last_time = [&program] { return program.crashed_last_time.load(); },
       .set_tray_texts = [&program](const std::string& show, const std::string& quit_text) -> Status {
         if (!program.tray) return Error{"трея нет"};
         return program.tray->set_texts(show, quit_text);
       },
       .vault = &store::token_vault(),
       .clear_local_storage = [&program]() -> Status {
         // The promise is shared between the posted job and the completion callback, so it
         // survives even when the answer comes after the 10-second wait has given up.
         auto cleared = std::make_shared<std::promise<Status>>();
         auto answer = cleared->get_future();
         shell::post_to_main([&program, cleared] {
           // With no windows the answer is an error at once instead of a timeout.
           if (!program.shell) return cleared->set_value(Error{"окон нет"});
           program.shell->clear_local_storage(
               [cleared](Status status) { cleared->set_value(std::move(status)); });
         });
         if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
           return Error{"хранилище документов не ответило"};
         return answer.get();
       }});
  game::add_game_commands(*program.dispatcher);
  memory::add_memory_commands(*program.dispatcher);
  program.updater = make_updater(program);
  update::add_update_commands(*program.dispatcher, program.updater);
}

void activate(Program& program) {
  if (program.started) {  // a second start handed over to us
    if (program.shell) program.shell->present_main();
    return;
  }
  program.started = true;
  // The dispatcher is built before setup because the Shell created later takes a reference to it.
  build_commands(program);
  shell::ShellOptions options;
  options.automation = program.automation;
  // Under the test setting the documents' images come from the loopback service double instead.
  const auto& test_service = shell::service_sites().test_origin;
  // With a test origin set, that origin stands for both sites in the policy.
  options.content_security_policy =
      test_service ? channel::content_security_policy(test_service->text(), test_service->text())
                   : channel::content_security_policy(VANTREL_SITE_RU, VANTREL_SITE_INTL);

  // A failed setup leaves its text in start_error for run to print after the loop.
  if (auto ready = setup(program); !ready) {
    program.start_error = ready.error().text;
    quit(program);
    return;
  }
  // Read once the program log is open, so that an unreadable language entry is logged in the file.
  options.language_script = load_language_script();
  options.hold_back_covering = platform::compositor_running() == false;
  const bool held_back = options.hold_back_covering;
  // The Shell keeps references to the dispatcher and the application, both of which outlive it in
  // run's teardown.
  program.shell =
      std::make_unique<shell::Shell>(program.application.get(), *program.dispatcher, std::move(options));
  // The exit code is dropped; run returns the loop's status.
  program.shell->on_exit_request = [&program](int) { quit(program); };
  program.shell->on_restart_request = [&program] {
    program.restart_requested = true;
    quit(program);
  };
  program.shell->create_windows();
  // The watch starts after the windows exist, so its callbacks always find them.
  follow_compositing(program, held_back);
  windows::add_window_commands(*program.dispatcher, *program.shell);
  // Steps 10, 11 and 12 need the windows shown; a failure stops the start like any failed setup step.
  const std::function<Status()> window_steps[] = {
      [&program] { return program.shell->place_overlays_first(); },
      [&program] { return program.shell->let_mouse_through(); },
      [&program] { return create_tray(program); },
  };
  // Steps run in order and the first failure ends the start.
  for (const auto& step : window_steps) {
    if (auto done = step(); !done) {
      program.start_error = done.error().text;
      quit(program);
      return;
    }
  }
}

void on_activate(GtkApplication*, gpointer data) noexcept {
  guarded("запуск программы", [data] { activate(*static_cast<Program*>(data)); });
}

void on_shutdown(GApplication*, gpointer data) noexcept {
  guarded("завершение программы", [data] {
    // Only a program that got as far as starting removes its run marker.
    if (static_cast<Program*>(data)->started) log::remove_run_marker();  // the exit hook
  });
}

}  // namespace

int run(int argc, char** argv) {
  Program program;
  // --version prints and returns before any GTK object is made, wherever it stands among the
  // arguments.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == kAutomationFlag) program.automation = true;
    if (std::string_view(argv[i]) == "--version") {
      std::printf("%.*s\n", static_cast<int>(program_version().size()), program_version().data());
      return 0;
    }
  }
  program.application.reset(gtk_application_new(platform::kAppIdentifier, G_APPLICATION_DEFAULT_FLAGS));
  g_signal_connect(program.application.get(), "activate", G_CALLBACK(on_activate), &program);
  g_signal_connect(program.application.get(), "shutdown", G_CALLBACK(on_shutdown), &program);
  platform::on_quit_signals([&program] { quit(program); });
  // GLib is given only the program name, so none of this program's own flags reach its argument
  // handling.
  char* own_argv[] = {argv[0], nullptr};
  const int status = g_application_run(G_APPLICATION(program.application.get()), 1, own_argv);

  // The updater stops first; the compositor watch goes before the shell its callback uses;
  // handlers are disconnected before the application is released so no signal reaches the finished
  // Program.
  if (program.updater) program.updater->shutdown();
  program.tray.reset();
  program.compositor_watch.reset();
  program.shell.reset();
  g_signal_handlers_disconnect_by_data(program.application.get(), &program);
  program.application.reset();

  if (program.start_error) {
    const std::string message = fmt::format("не удалось запустить Vantrel: {}", *program.start_error);
    std::fprintf(stderr, "%s\n", message.c_str());
    if (program.log_ready) log::write_log("panic", message);
    return 1;
  }
  if (program.restart_requested) {
    // After an update the new version starts; otherwise this one again.
    const auto next = program.updater ? program.updater->restart_into() : std::nullopt;
    const char* flag = program.automation ? kAutomationFlag : nullptr;
    auto restarted = next ? platform::restart_as(*next, flag) : platform::restart_self(flag);
    // The lines after the restart treat any return from it as a failure.
    log::write_log("exit", fmt::format("перезапуск не удался: {}", restarted.error().text));
    return 1;
  }
  return status;
}

}  // namespace vantrel::app
