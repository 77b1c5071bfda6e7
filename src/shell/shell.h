#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "shell/window_table.h"
#include "windows/window_host.h"

namespace vantrel::shell {

struct ShellOptions {
  bool automation = false;  // let a WebDriver session drive the windows (tests only)
  std::optional<std::string> language_script;
  std::string content_security_policy;
};

// The program's windows: one web view each, documents from the embedded assets, the command channel
// and the events between the back end and the documents.
class Shell final : public windows::WindowHost {
 public:
  Shell(GtkApplication* application, const commands::Dispatcher& dispatcher, ShellOptions options);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // windows::WindowHost
  std::vector<std::string> labels() const override;
  std::optional<platform::NativeWindow> native_window(const std::string& label) const override;
  double scale_factor(const std::string& label) const override;
  std::optional<windows::Rect> outer_rect(const std::string& label) const override;
  bool set_outer_rect(const std::string& label, const windows::Rect& rect) override;
  bool is_topmost(const std::string& label) const override;
  bool put_on_top(const std::string& label) override;

  // Start-up: the first places of "lobby", "overlay" and "combat" on the primary monitor, then the
  // mouse transparency of "board" and "oppboard".
  Status place_overlays_first();
  Status let_mouse_through();

  // Creates and shows every window of the table, in order.
  void create_windows();
  // Shows the window "main" and gives it the focus.
  void present_main();
  // Removes every document's local storage, files included; `done` runs on the main loop.
  void clear_local_storage(std::function<void(Status)> done);

  // Events to documents; the payload is JSON text. Safe from any thread.
  void broadcast(const std::string& event, const std::string& payload_json, const std::string& sender);
  void send_to(const std::string& label, const std::string& event, const std::string& payload_json,
               const std::string& sender);

  GtkWindow* window(const std::string& label) const;

  // What the documents' exit and restart requests do.
  std::function<void(int code)> on_exit_request;
  std::function<void()> on_restart_request;

 private:
  struct View {
    std::string label;
    bool overlay = false;
    bool topmost = false;
    std::optional<windows::Rect> geometry;  // last place and size told to the document
    bool document_ready = false;            // its start script has run
    std::vector<std::string> held_events;   // events that arrived before that
    GtkWindow* window = nullptr;
    WebKitWebView* web_view = nullptr;
    WebKitUserContentManager* content = nullptr;
    Shell* shell = nullptr;
  };

  View& create_window(const WindowSpec& spec, std::string_view query = {});
  // Drops what the shell holds of a view and the signals that point at it.
  static void release(View& view);
  // A window the user closed (the main window's close button) leaves the set.
  void forget(View& view);
  Result<commands::Json> window_operation(View& view, const commands::Json& message);
  void notify_geometry(View& view, const GdkEventConfigure& event);
  void document_committed(View& view);
  void deliver(const std::string& label, const std::string& script);
  void on_message(View& view, JSCValue* value, WebKitScriptMessageReply* reply);
  static void serve_asset(WebKitURISchemeRequest* request, gpointer shell);
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession* session, gpointer shell);

  GtkApplication* application_;
  const commands::Dispatcher& dispatcher_;
  ShellOptions options_;
  WebKitWebContext* context_ = nullptr;
  WebKitWebView* first_view_ = nullptr;
  std::map<std::string, std::unique_ptr<View>> views_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vantrel::shell
