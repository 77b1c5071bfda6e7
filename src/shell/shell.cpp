/*
 * Builds the program's GTK windows, each holding one WebKit view whose document loads from the
 * embedded app scheme, and connects them to the back end. Shell owns the web context, a map of
 * heap-allocated View records keyed by window label, and channel_, which takes the documents'
 * script messages, answers them through PendingReply and sends events back by evaluating script.
 * Views after the first share its web process. A destroyed window disconnects its handlers and
 * closes its channel entry before its record is erased. Window commands convert between the
 * documents' device pixels and GTK's logical units using the window's scale factor.
 */
#include "shell/shell.h"

#include <fmt/format.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <variant>

#include "channel/document_policy.h"
#include "channel/start_script.h"
#include "log/program_log.h"
#include "platform/desktop_windows.h"
#include "platform/linux/gdk_windows.h"
#include "shell/embedded_assets.h"
#include "shell/main_loop.h"
#include "shell/service_messages.h"
#include "util/callback_guard.h"
#include "util/json_text.h"

namespace vantrel::shell {

namespace {

using Json = commands::Json;
using platform::linux_impl::GCharPtr;
using platform::linux_impl::GErrorSlot;
using platform::linux_impl::GlibPtr;
using platform::linux_impl::GObjectPtr;
// This name has to match both the handler registered in create_view and the "::vantrel" detail of
// the signal connected there.
constexpr const char* kChannel = "vantrel";

// Merges several lambdas into one visitor, so std::visit in window_operation can handle every
// alternative of WindowOperation.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

// Keeps a reply (and the script context its value is built in) alive until the command answers.
class PendingReply {
 public:
  // Takes its own reference on the reply and the context, so the reply can be answered after the
  // signal handler has returned.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // The answer crosses as JSON text that the document parses: handing over a script value would go
  // through the engine's own dictionaries, which do not keep the order of an object's keys.
  void answer(const Result<std::string>& result) {
    if (!result) {
      error(result.error());
      return;
    }
    const GObjectPtr<JSCValue> value(jsc_value_new_string(context_.get(), result.value().c_str()));
    // Marking the reply answered first means a later answer_if_unanswered cannot reply a second
    // time.
    answered_ = true;
    webkit_script_message_reply_return_value(reply_.get(), value.get());
  }

  // A message whose handling failed on the way still answers, so that no document waits for ever.
  void answer_if_unanswered() {
    // Only a reply that neither answer nor error has touched gets the generic internal error.
    if (!answered_) error(Error{"внутренняя ошибка", ErrorCode::internal});
  }

 private:
  // The document reads {"code", "text"} from the error's message (ui/bridge/transport.ts).
  void error(const Error& failure) {
    answered_ = true;
    // For example, a refused request reaches the document as the text
    // {"code":"refused","text":"…"}, assuming code_name gives "refused".
    const std::string text =
        json_text(nlohmann::json{{"code", code_name(failure.code)}, {"text", failure.text}});
    webkit_script_message_reply_return_error_message(reply_.get(), text.c_str());
  }

  GlibPtr<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply_;
  GObjectPtr<JSCContext> context_;
  bool answered_ = false;
};

// Answers a request for an embedded file; every answer carries the documents' security policy.
void finish(WebKitURISchemeRequest* request, const EmbeddedAsset* asset, const std::string& policy) {
  // An unknown path gets an empty stream with length 0 and a 404 status, but still carries the
  // policy and nosniff headers.
  const GObjectPtr<GInputStream> stream(
      asset != nullptr ? g_memory_input_stream_new_from_data(
                             asset->bytes.data(), static_cast<gssize>(asset->bytes.size()), nullptr)
                       : g_memory_input_stream_new());
  const GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(
      stream.get(), asset != nullptr ? static_cast<gint64>(asset->bytes.size()) : 0));
  // The type is computed once because it is needed both for the response itself and in the
  // explicit header set, which takes precedence.
  const std::string type(asset != nullptr ? channel::media_type_of(asset->path) : "text/plain");
  if (asset != nullptr) {
    webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  } else {
    webkit_uri_scheme_response_set_status(response.get(), 404, "Not Found");
    webkit_uri_scheme_response_set_content_type(response.get(), "text/plain");
  }
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type",
                              type.c_str());  // with headers set, the view reads it here
  soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// The scheme's handler holds its own copy of the policy: the web context may outlive the shell.
void serve_asset(WebKitURISchemeRequest* request, gpointer policy) noexcept {
  guarded("документ программы", [&] {
    const char* path = webkit_uri_scheme_request_get_path(request);
    // A request without a path is answered like a missing file, with 404.
    finish(request, path != nullptr ? find_embedded_asset(path) : nullptr,
           *static_cast<std::string*>(policy));
  });
}

// Documents stay inside the program: any navigation elsewhere is refused (links open in the browser).
gboolean keep_navigation_inside(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                gpointer) noexcept {
  // Other decision types, such as responses, return FALSE and so get WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  const bool allowed = guarded(
      "переход документа",
      [&] {
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitURIRequest* request = webkit_navigation_action_get_request(
            webkit_navigation_policy_decision_get_navigation_action(navigation));
        return channel::allows_navigation(webkit_uri_request_get_uri(request),
                                          type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION
                                              ? channel::NavigationKind::same_view
                                              : channel::NavigationKind::new_window);
      },
      false);  // a decision that failed refuses
  // FALSE lets WebKit carry out its default, which follows the navigation; a refusal is ignored
  // explicitly and TRUE marks the decision as handled.
  if (allowed) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

// The channel receives post_to_main so that work it finishes on other threads can be brought back
// onto the GTK thread.
Shell::Shell(GtkApplication* application, const commands::Dispatcher& dispatcher, ShellOptions options)
    : application_(application),
      options_(std::move(options)),
      context_(webkit_web_context_new()),
      channel_(dispatcher, *this, post_to_main) {
  // The policy string moves to the heap; its ownership passes to the context, whose destroy notify
  // frees it when the handler is dropped.
  webkit_web_context_register_uri_scheme(
      context_.get(), channel::kAppScheme, serve_asset,
      std::make_unique<std::string>(options_.content_security_policy).release(),
      [](gpointer policy) { std::unique_ptr<std::string>(static_cast<std::string*>(policy)); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
  // Marking the scheme secure and CORS-enabled lets documents served from it be treated as a
  // secure origin for WebKit's checks.
  webkit_security_manager_register_uri_scheme_as_secure(security, channel::kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, channel::kAppScheme);
  // Automation sessions are accepted only when the option is set; without it the signal is never
  // connected.
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context_.get(), TRUE);
    g_signal_connect(context_.get(), "automation-started", G_CALLBACK(&Shell::on_automation_started), this);
  }
}

Shell::~Shell() {
  // Each View is released first, so no view's handler can reach the Shell while it is being torn
  // down.
  for (auto& [label, view] : views_) release(*view);
  g_signal_handlers_disconnect_by_data(context_.get(), this);
  // Sessions were connected with this Shell as data, so their create-web-view handlers are cut off
  // here too.
  for (const auto& session : sessions_) g_signal_handlers_disconnect_by_data(session.get(), this);
}

void Shell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                  gpointer data) noexcept {
  guarded("сеанс автоматизации", [&] {
    auto* self = static_cast<Shell*>(data);
    const GlibPtr<WebKitApplicationInfo, webkit_application_info_unref> info(webkit_application_info_new());
    webkit_application_info_set_name(info.get(), "Vantrel");
    webkit_automation_session_set_application_info(session, info.get());
    // The session is kept with an added reference, so the destructor can still disconnect from it.
    self->sessions_.emplace_back(WEBKIT_AUTOMATION_SESSION(g_object_ref(session)));
    g_signal_connect(session, "create-web-view", G_CALLBACK(&Shell::on_automation_create_view), self);
  });
}

WebKitWebView* Shell::on_automation_create_view(WebKitAutomationSession*, gpointer data) noexcept {
  return guarded(
      "сеанс автоматизации",
      [data]() -> WebKitWebView* {
        const auto* self = static_cast<Shell*>(data);
        // Automation only drives "main"; when that window has been closed, WebKit gets nullptr.
        const auto it = self->views_.find("main");
        return it == self->views_.end() ? nullptr : it->second->web_view;
      },
      static_cast<WebKitWebView*>(nullptr));
}

void Shell::create_windows() {
  for (const channel::WindowSpec& spec : channel::window_table()) create_view(spec);
}

bool Shell::show_held_back() {
  // Clearing the flag first means covering windows created after this call show at once (see
  // create_view).
  options_.hold_back_covering = false;
  bool shown = false;
  for (auto& [label, view] : views_) {
    if (!view->held_back) continue;
    view->held_back = false;
    gtk_widget_show_all(GTK_WIDGET(view->window));
    shown = true;
  }
  if (!shown) return false;
  // A failure to make the boards mouse-through is logged and does not change the result, since
  // windows were already shown.
  if (auto through = let_mouse_through(); !through) log::write_log("log", through.error().text);
  return true;
}

bool Shell::hold_back_covering() {
  // With the flag set, covering windows opened later start held back as well.
  options_.hold_back_covering = true;
  bool hidden = false;
  for (const channel::WindowSpec& spec : channel::window_table()) {
    const auto it = views_.find(std::string(spec.label));
    // Windows that do not cover the game, are not open or are already held back are skipped, so a
    // second call returns false.
    if (!spec.covers_game || it == views_.end() || it->second->held_back) continue;
    it->second->held_back = true;
    gtk_widget_hide(GTK_WIDGET(it->second->window));
    hidden = true;
  }
  return hidden;
}

bool Shell::held_back(const std::string& label) const {
  const auto it = views_.find(label);
  return it != views_.end() && it->second->held_back;
}

Shell::View& Shell::create_view(const channel::WindowSpec& spec, std::string_view query) {
  auto view = std::make_unique<View>();
  view->label = std::string(spec.label);
  view->overlay = spec.overlay;
  view->shell = this;

  view->content.reset(webkit_user_content_manager_new());
  // The start script runs at document start in the top frame only, before the document's own
  // scripts.
  const std::string start = channel::document_start_script(spec.label, options_.language_script);
  const GlibPtr<WebKitUserScript, webkit_user_script_unref> script(
      webkit_user_script_new(start.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(view->content.get(), script.get());
  // Registered with replies, so each message carries a WebKitScriptMessageReply that
  // on_script_message must answer.
  webkit_user_content_manager_register_script_message_handler_with_reply(view->content.get(), kChannel,
                                                                         nullptr);
  g_signal_connect(view->content.get(), "script-message-with-reply-received::vantrel",
                   G_CALLBACK(&Shell::on_script_message), view.get());

  // Each view has settings of its own. Only the opponent's board draws with WebGL; the others render
  // without GPU compositing, which under a software GL costs each view tens of megabytes for nothing.
  const GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), options_.automation);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), options_.automation);
  webkit_settings_set_hardware_acceleration_policy(
      settings.get(), spec.label == "oppboard" ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                               : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  // Every view after the first shares the first one's web process: eleven windows, one renderer.
  WebKitWebView* related = first_view_;
  // A related view inherits being driven by automation from the first one. The new view is floating
  // until the window takes it.
  GObject* web_view =
      related != nullptr
          ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings", settings.get(),
                                  "user-content-manager", view->content.get(), nullptr))
          : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "settings",
                                  settings.get(), "user-content-manager", view->content.get(),
                                  "is-controlled-by-automation", options_.automation, nullptr));
  // The new view is floating; gtk_container_add below takes the reference that keeps it alive.
  view->web_view = WEBKIT_WEB_VIEW(web_view);
  gtk_widget_set_size_request(GTK_WIDGET(view->web_view), 1, 1);  // overlays shrink to their content
  // Only the first view becomes the related view; forget() chooses another one when it is
  // destroyed.
  if (first_view_ == nullptr) first_view_ = view->web_view;
  // The navigation check needs no view, so no user data is passed.
  g_signal_connect(view->web_view, "decide-policy", G_CALLBACK(keep_navigation_inside), nullptr);
  g_signal_connect(view->web_view, "load-changed", G_CALLBACK(&Shell::on_load_changed), view.get());

  if (spec.mouse_through) {
    // Clicks must reach the game below. A framing window manager ignores the empty input shape of the
    // windows it frames (the frame keeps taking clicks), so these two are override-redirect windows,
    // which no window manager frames or stacks.
    view->window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_POPUP));
    // A popup window is not tied to the application by its constructor, so it is added explicitly,
    // like the application windows.
    gtk_application_add_window(application_, view->window);
  } else {
    view->window = GTK_WINDOW(gtk_application_window_new(application_));
  }
  gtk_window_set_title(view->window, std::string(spec.title).c_str());
  gtk_window_set_default_size(view->window, spec.width, spec.height);
  gtk_window_set_resizable(view->window, FALSE);
  if (spec.overlay) {
    GtkWidget* widget = GTK_WIDGET(view->window);
    // Without an RGBA visual the window keeps its default visual, so the clear background below
    // cannot be seen through.
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget))) {
      gtk_widget_set_visual(widget, rgba);
    }
    gtk_widget_set_app_paintable(widget, TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view->web_view, &clear);
    gtk_window_set_decorated(view->window, FALSE);
    gtk_window_set_keep_above(view->window, TRUE);
    gtk_window_set_skip_taskbar_hint(view->window, TRUE);
    gtk_window_set_skip_pager_hint(view->window, TRUE);
    // Overlays neither take focus nor grab it when they are mapped, so the game keeps keyboard
    // input.
    gtk_window_set_accept_focus(view->window, FALSE);
    gtk_window_set_focus_on_map(view->window, FALSE);
    gtk_window_set_type_hint(view->window, GDK_WINDOW_TYPE_HINT_UTILITY);
    view->topmost = true;
  }
  // Both handlers get the View as data; release() disconnects them by that pointer.
  g_signal_connect(view->window, "configure-event", G_CALLBACK(&Shell::on_configure), view.get());
  g_signal_connect(view->window, "destroy", G_CALLBACK(&Shell::on_destroy), view.get());
  gtk_container_add(GTK_CONTAINER(view->window), GTK_WIDGET(view->web_view));

  // The channel is told about the label before the load starts, so messages sent from the start
  // script already have an entry.
  channel_.open(view->label);
  // The URI is kAppOrigin, then the spec's document, then "?" and the query when one is given.
  std::string uri = std::string(channel::kAppOrigin) + std::string(spec.document);
  if (!query.empty()) {
    uri += '?';
    uri += query;
  }
  webkit_web_view_load_uri(view->web_view, uri.c_str());
  view->held_back = spec.covers_game && options_.hold_back_covering;
  if (view->held_back) {
    // The native window exists (input shape, stacking and the window commands act on it), unmapped; its
    // document loads and runs all the same.
    gtk_widget_show(GTK_WIDGET(view->web_view));
    gtk_widget_realize(GTK_WIDGET(view->window));
  } else {
    gtk_widget_show_all(GTK_WIDGET(view->window));
  }

  // The View stays on the heap and only its pointer moves into the map, so the signal handlers'
  // View* remains valid while the entry exists.
  auto& stored = views_[view->label];
  stored = std::move(view);
  return *stored;
}

gboolean Shell::on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer data) noexcept {
  // Declared outside guarded so that, when routing fails partway, the fallback below can still
  // answer a reply that was already created.
  std::shared_ptr<PendingReply> pending;
  const bool routed = guarded(
      "сообщение документа",
      [&] {
        auto* view = static_cast<View*>(data);
        pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
        const GCharPtr text(jsc_value_to_string(value));
        // A value that cannot be turned into text is passed on as an empty string.
        view->shell->channel_.receive(view->label, text ? text.get() : "",
                                      [pending](Result<std::string> answer) { pending->answer(answer); });
        return true;
      },
      false);
  // When routing failed before any answer, the document still gets the internal error instead of
  // waiting forever.
  if (!routed && pending) guarded("сообщение документа", [&] { pending->answer_if_unanswered(); });
  // Returning TRUE tells WebKit that this handler owns the reply; FALSE, when no PendingReply was
  // made, leaves the reply to WebKit.
  return pending ? TRUE : FALSE;  // TRUE: answered now or later
}

void Shell::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) noexcept {
  guarded("загрузка документа", [&] {
    auto* view = static_cast<View*>(data);
    // On each new load the channel is told the document is loading, and at commit that it is
    // ready; a reload therefore repeats both steps.
    if (event == WEBKIT_LOAD_STARTED) view->shell->channel_.loading(view->label);
    if (event == WEBKIT_LOAD_COMMITTED) view->shell->channel_.ready(view->label);
  });
}

gboolean Shell::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) noexcept {
  guarded("перемещение окна", [&] {
    auto* view = static_cast<View*>(data);
    view->shell->notify_geometry(*view, *event);
  });
  // Returning FALSE lets GTK's own configure handling go on.
  return FALSE;
}

void Shell::on_destroy(GtkWidget*, gpointer data) noexcept {
  guarded("закрытие окна", [&] {
    auto* view = static_cast<View*>(data);
    view->shell->forget(*view);
  });
}

void Shell::release(View& view) {
  // Disconnecting by the View pointer removes exactly the handlers that create_view connected with
  // it.
  g_signal_handlers_disconnect_by_data(view.window, &view);
  g_signal_handlers_disconnect_by_data(view.web_view, &view);
  g_signal_handlers_disconnect_by_data(view.content.get(), &view);
  view.shell->channel_.close(view.label);
}

void Shell::forget(View& view) {
  release(view);
  // The label and the web view pointer are copied first, because erasing the entry destroys
  // `view`.
  const std::string label = view.label;
  const WebKitWebView* gone = view.web_view;
  views_.erase(label);  // `view` is gone from here on
  // Views created later share the web process of one that still exists.
  if (first_view_ == gone) first_view_ = views_.empty() ? nullptr : views_.begin()->second->web_view;
}

void Shell::clear_local_storage(std::function<void(Status)> done) {
  using Done = std::function<void(Status)>;
  // The callback is moved to the heap and handed to the C callback, which takes ownership back
  // below.
  auto pending = std::make_unique<Done>(std::move(done));
  webkit_website_data_manager_clear(
      webkit_web_context_get_website_data_manager(context_.get()), WEBKIT_WEBSITE_DATA_LOCAL_STORAGE, 0,
      nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        // The unique_ptr frees the callback on every path, including when the call inside guarded
        // fails.
        const std::unique_ptr<Done> finish(static_cast<Done*>(data));
        guarded("очистка локального хранилища", [&] {
          GErrorSlot error;
          if (webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result,
                                                       error.out())) {
            (*finish)(success());
            return;
          }
          (*finish)(Error{error ? error.get()->message : "неизвестная ошибка"});
        });
      },
      pending.release());
}

void Shell::present_main() {
  GtkWindow* main = window("main");
  // The user may have closed it with its close button: it opens again.
  if (main == nullptr) {
    // A closed main window is rebuilt from its spec; if there is no spec, nothing happens.
    if (const channel::WindowSpec* spec = channel::find_window_spec("main")) main = create_view(*spec).window;
  }
  if (main == nullptr) return;
  // gtk_widget_show maps a hidden main window before gtk_window_present raises it and asks for
  // focus.
  gtk_widget_show(GTK_WIDGET(main));
  gtk_window_present(main);
}

GtkWindow* Shell::window(const std::string& label) const {
  const auto it = views_.find(label);
  return it == views_.end() ? nullptr : it->second->window;
}

void Shell::broadcast(const std::string& event, const std::string& payload_json, const std::string& sender) {
  channel_.broadcast(event, payload_json, sender);
}

void Shell::send_to(const std::string& label, const std::string& event, const std::string& payload_json,
                    const std::string& sender) {
  channel_.send_to(label, event, payload_json, sender);
}

// --- channel::ChannelBackend ---

void Shell::evaluate(const std::string& label, const std::string& script) {
  const auto it = views_.find(label);
  // Script for a label with no window is dropped silently.
  if (it == views_.end()) return;
  // The script result is not awaited: no cancellable and no callback are given.
  webkit_web_view_evaluate_javascript(it->second->web_view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

void Shell::open_window(const channel::WindowSpec& spec, std::string_view query) {
  create_view(spec, query);
}

bool Shell::service_message(const std::string& label, const Json& message, channel::Reply& reply) {
  const std::string kind = message.value("kind", "");
  if (!is_service_message(kind)) return false;
  // The message crosses from commands::Json to nlohmann::json as text, and the answer goes back as
  // JSON text via json_text.
  handle_service_message(label, nlohmann::json::parse(message.dump()),
                         [reply = std::move(reply)](Result<nlohmann::json> answer) {
                           if (!answer) {
                             reply(answer.error());
                             return;
                           }
                           reply(json_text(answer.value()));
                         });
  // Returning true tells the channel this message has been taken and will be answered through
  // `reply`.
  return true;
}

void Shell::exit(int code) {
  // Without a handler set, the exit request is ignored.
  if (on_exit_request) on_exit_request(code);
}

void Shell::restart() {
  if (on_restart_request) on_restart_request();
}

// --- windows::WindowHost ---

namespace {

int scale_of(GtkWindow* window) {
  // Clamped to at least 1, so the divisions by the scale below never divide by zero.
  return std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window)));
}

// The user cannot resize our windows, but the program can: a window that is not resizable takes the
// size it is asked for only through its default size.
void resize(GtkWindow* window, int width, int height) {
  // Sizes below 1 are raised to 1, because GTK needs a positive size.
  width = std::max(1, width);
  height = std::max(1, height);
  gtk_window_set_default_size(window, width, height);
  gtk_window_resize(window, width, height);
}

Json monitors_of(GdkDisplay* display) {
  Json list = Json::array();
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    const int scale = gdk_monitor_get_scale_factor(monitor);
    const char* model = gdk_monitor_get_model(monitor);
    // Geometry is multiplied into device pixels: a 1920x1080 monitor at scale 2 reports 3840x2160,
    // with x and y scaled the same way.
    list.push_back({{"name", model != nullptr ? model : ""},
                    {"x", area.x * scale},
                    {"y", area.y * scale},
                    {"width", area.width * scale},
                    {"height", area.height * scale},
                    {"scaleFactor", scale},
                    {"primary", monitor == primary}});
  }
  return list;
}

}  // namespace

std::vector<std::string> Shell::labels() const {
  std::vector<std::string> result;
  for (const auto& [label, view] : views_) result.push_back(label);
  return result;
}

std::optional<platform::NativeWindow> Shell::native_window(const std::string& label) const {
  GtkWindow* target = window(label);
  if (target == nullptr) return std::nullopt;
  const platform::NativeWindow id =
      platform::linux_impl::native_window_of(gtk_widget_get_window(GTK_WIDGET(target)));
  // A native id of 0 means there is no native window yet and is reported as none.
  return id != 0 ? std::optional(id) : std::nullopt;
}

double Shell::scale_factor(const std::string& label) const {
  GtkWindow* target = window(label);
  return target != nullptr ? scale_of(target) : 1.0;
}

std::optional<windows::Rect> Shell::outer_rect(const std::string& label) const {
  GtkWindow* target = window(label);
  GdkWindow* native = target != nullptr ? gtk_widget_get_window(GTK_WIDGET(target)) : nullptr;
  if (native == nullptr) return std::nullopt;
  GdkRectangle frame{};
  // Frame extents include the window manager's decorations, so this is the outer rectangle and not
  // the client area.
  gdk_window_get_frame_extents(native, &frame);
  const int s = scale_of(target);
  return windows::Rect{frame.x * s, frame.y * s, frame.width * s, frame.height * s};
}

bool Shell::set_outer_rect(const std::string& label, const windows::Rect& rect) {
  GtkWindow* target = window(label);
  if (target == nullptr || gtk_widget_get_window(GTK_WIDGET(target)) == nullptr) return false;
  const int s = scale_of(target);
  // Device pixels become logical units by integer division: x 301 at scale 2 moves to 150, so odd
  // values lose a pixel.
  gtk_window_move(target, rect.x / s, rect.y / s);
  resize(target, rect.width / s, rect.height / s);
  return true;
}

bool Shell::is_topmost(const std::string& label) const {
  const auto it = views_.find(label);
  return it != views_.end() && it->second->topmost;
}

bool Shell::put_on_top(const std::string& label) {
  const auto it = views_.find(label);
  GdkWindow* native = it != views_.end() ? gtk_widget_get_window(GTK_WIDGET(it->second->window)) : nullptr;
  if (native == nullptr) return false;
  // Setting keep-above off and on again makes the window manager restack a window that already had
  // the hint.
  gtk_window_set_keep_above(it->second->window, FALSE);
  gtk_window_set_keep_above(it->second->window, TRUE);
  gdk_window_raise(native);  // restacks without activating
  it->second->topmost = true;
  return true;
}

Status Shell::place_overlays_first() {
  // Only these three windows are placed; a label with no window, or no primary monitor, is skipped
  // without error.
  for (const char* label : {"overlay", "lobby", "combat"}) {
    GtkWindow* target = window(label);
    if (target == nullptr) continue;
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(target));
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    if (primary == nullptr) continue;
    GdkRectangle area{};
    gdk_monitor_get_geometry(primary, &area);
    const int s = gdk_monitor_get_scale_factor(primary);
    const auto outer = outer_rect(label);
    if (!outer) return Error{fmt::format("окно {}: размер не узнать", label)};
    // The Monitor is given in device pixels, with the scale factor carried as a double.
    const windows::Monitor monitor{area.x * s, area.y * s, area.width * s, static_cast<double>(s)};
    const auto place = windows::first_placement(label, monitor, {outer->width, outer->height});
    // The window keeps its measured size and only its position changes; failing to place or move
    // any one window stops the loop with an error.
    if (!place || !set_outer_rect(label, {place->x, place->y, outer->width, outer->height})) {
      return Error{fmt::format("окно {}: не сдвинуть", label)};
    }
  }
  return success();
}

Status Shell::let_mouse_through() {
  // Boards not open are skipped, but an open board without a native window is an error.
  for (const char* label : {"board", "oppboard"}) {
    GtkWindow* target = window(label);
    if (target == nullptr) continue;
    if (gtk_widget_get_window(GTK_WIDGET(target)) == nullptr)
      return Error{fmt::format("окно {} не показано", label)};
    // An empty input region: the toolkit keeps it across re-realisation and size changes.
    const std::unique_ptr<cairo_region_t, decltype(&cairo_region_destroy)> nothing(cairo_region_create(),
                                                                                   cairo_region_destroy);
    // Passing an empty region removes the whole input area, so clicks fall through to whatever
    // lies below the window.
    gtk_widget_input_shape_combine_region(GTK_WIDGET(target), nothing.get());
  }
  return success();
}

void Shell::notify_geometry(View& view, const GdkEventConfigure& event) {
  const int s = scale_of(view.window);
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(view.window));
  // The event's own rectangle is used when there is no native window to ask for frame extents.
  GdkRectangle frame{event.x, event.y, event.width, event.height};
  if (native != nullptr) gdk_window_get_frame_extents(native, &frame);
  // The position comes from the frame extents, while the size comes from the event's client area,
  // both in device pixels.
  const windows::Rect now{frame.x * s, frame.y * s, event.width * s, event.height * s};
  // The first configure event sends both events; after that, each one is sent only when its own
  // values changed.
  if (!view.geometry || view.geometry->x != now.x || view.geometry->y != now.y) {
    channel_.send_to(view.label, "window-moved", Json{{"x", now.x}, {"y", now.y}}.dump(), view.label);
  }
  if (!view.geometry || view.geometry->width != now.width || view.geometry->height != now.height) {
    channel_.send_to(view.label, "window-resized", Json{{"width", now.width}, {"height", now.height}}.dump(),
                     view.label);
  }
  view.geometry = now;
}

Result<Json> Shell::window_operation(const std::string& label, const channel::WindowOperation& operation) {
  namespace op = channel::window_op;
  GtkWindow* target = window(label);
  if (target == nullptr) return Error{fmt::format("окна {} нет", label)};
  const int s = scale_of(target);
  // Shared by the two queries below, this turns a missing rectangle into an error.
  const auto outer = [this, &label]() -> Result<windows::Rect> {
    const auto rect = outer_rect(label);
    if (!rect) return Error{"не удалось узнать положение окна"};
    return *rect;
  };
  return std::visit(
      Overloaded{
          [&](const op::ScaleFactor&) -> Result<Json> { return Json(s); },
          [&](const op::OuterPosition&) -> Result<Json> {
            auto rect = outer();
            if (!rect) return rect.error();
            return Json{{"x", rect.value().x}, {"y", rect.value().y}};
          },
          [&](const op::OuterSize&) -> Result<Json> {
            auto rect = outer();
            if (!rect) return rect.error();
            return Json{{"width", rect.value().width}, {"height", rect.value().height}};
          },
          [&](const op::SetPosition& place) -> Result<Json> {
            // Moves and sizes are in device pixels and are divided by the scale here, in the same
            // way as set_outer_rect.
            gtk_window_move(target, place.x / s, place.y / s);
            return Json(nullptr);
          },
          [&](const op::SetSize& size) -> Result<Json> {
            resize(target, size.width / s, size.height / s);
            return Json(nullptr);
          },
          [&](const op::SetFocusable& focusable) -> Result<Json> {
            gtk_window_set_accept_focus(target, focusable.focusable ? TRUE : FALSE);
            return Json(nullptr);
          },
          // A window held back takes moves and sizes as usual (the toolkit applies them when it shows the
          // window); focus and drags, which would show it or act on nothing, are skipped. Either way the
          // document gets the same answer as with a composited desktop.
          [&](const op::Focus&) -> Result<Json> {
            // A held-back window is not presented, because presenting it would show it.
            if (!held_back(label)) gtk_window_present(target);
            return Json(nullptr);
          },
          [&](const op::Monitors&) -> Result<Json> {
            return monitors_of(gtk_widget_get_display(GTK_WIDGET(target)));
          },
          [&](const op::StartDrag&) -> Result<Json> {
            if (held_back(label)) return Json(nullptr);
            GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(target));
            int x = 0;
            int y = 0;
            // The drag starts from the pointer's current position on the screen with button 1, so
            // the window follows the mouse from where it was.
            gdk_device_get_position(gdk_seat_get_pointer(gdk_display_get_default_seat(display)), nullptr, &x,
                                    &y);
            gtk_window_begin_move_drag(target, 1, x, y, GDK_CURRENT_TIME);
            return Json(nullptr);
          },
          // The channel answers these itself.
          [](const op::Exists&) -> Result<Json> { return Error{"неизвестная операция окна: exists"}; },
          [](const op::Create&) -> Result<Json> { return Error{"неизвестная операция окна: create"}; },
      },
      operation);
}

}  // namespace vantrel::shell
