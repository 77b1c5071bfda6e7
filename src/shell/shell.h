#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/document_channel.h"
#include "channel/window_table.h"
#include "commands/dispatcher.h"
#include "platform/linux/glib_ptr.h"
#include "windows/window_host.h"

namespace vantrel::shell {

struct ShellOptions {
  bool automation = false;  // let a WebDriver session drive the windows (tests only)
  std::optional<std::string> language_script;
  std::string content_security_policy;
  // The desktop does not composite: the windows that cover the game wait, unshown (show_held_back).
  bool hold_back_covering = false;
};

// The program's windows under WebKitGTK: one web view each, documents from the embedded assets. What
// the documents say and hear goes through the document channel; this class only speaks to the toolkit.
class Shell final : public windows::WindowHost, private channel::ChannelBackend {
 public:
  Shell(GtkApplication* application, const commands::Dispatcher& dispatcher, ShellOptions options);
  ~Shell() override;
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

  // Creates and shows every window of the table, in order; those held back are created unshown.
  void create_windows();
  // Shows the windows held back and lets the mouse through those that want it. False when none waited.
  bool show_held_back();
  // The compositing manager has gone: the windows that cover the game are unshown again, until one comes
  // back. False when none was shown.
  bool hold_back_covering();
  bool held_back(const std::string& label) const;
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
  template <class T>
  using GObjectPtr = platform::linux_impl::GObjectPtr<T>;

  struct View {
    std::string label;
    bool overlay = false;
    bool topmost = false;
    bool held_back = false;                 // created, not shown until the desktop composites
    std::optional<windows::Rect> geometry;  // last place and size told to the document
    GtkWindow* window = nullptr;            // the toolkit's; it owns the web view
    WebKitWebView* web_view = nullptr;
    GObjectPtr<WebKitUserContentManager> content;
    Shell* shell = nullptr;
  };

  View& create_view(const channel::WindowSpec& spec, std::string_view query = {});
  // Disconnects every signal that points at a view, before the view is freed.
  static void release(View& view);
  // A window the user closed (the main window's close button) leaves the set.
  void forget(View& view);
  void notify_geometry(View& view, const GdkEventConfigure& event);

  // channel::ChannelBackend
  void evaluate(const std::string& label, const std::string& script) override;
  Result<commands::Json> window_operation(const std::string& label,
                                          const channel::WindowOperation& operation) override;
  void open_window(const channel::WindowSpec& spec, std::string_view query) override;
  bool service_message(const std::string& label, const commands::Json& message,
                       channel::Reply& reply) override;
  void exit(int code) override;
  void restart() override;

  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer view) noexcept;
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer view) noexcept;
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer view) noexcept;
  static void on_destroy(GtkWidget*, gpointer view) noexcept;
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                    gpointer shell) noexcept;
  static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer shell) noexcept;

  GtkApplication* application_;
  ShellOptions options_;
  GObjectPtr<WebKitWebContext> context_;
  std::vector<GObjectPtr<WebKitAutomationSession>> sessions_;
  WebKitWebView* first_view_ = nullptr;
  std::map<std::string, std::unique_ptr<View>> views_;
  channel::DocumentChannel channel_;
};

}  // namespace vantrel::shell
