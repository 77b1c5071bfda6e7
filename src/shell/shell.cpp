#include "shell/shell.h"

#include <fmt/format.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "log/program_log.h"
#include "platform/desktop_windows.h"
#include "shell/document_policy.h"
#include "shell/embedded_assets.h"
#include "shell/main_loop.h"
#include "shell/service_messages.h"
#include "shell/start_script.h"
#include "util/json_text.h"

namespace vantrel::shell {

namespace {

using Json = commands::Json;
constexpr const char* kChannel = "vantrel";

// Keeps a reply (and the script context its value is built in) alive until the command answers.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void value(std::nullptr_t) { value(Json(nullptr)); }
  // The answer crosses as JSON text that the document parses: handing over a script value would go
  // through the engine's own dictionaries, which do not keep the order of an object's keys.
  template <class AnyJson>
  void value(const AnyJson& json) {
    const std::string text = json_text(json);
    JSCValue* value = jsc_value_new_string(context, text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  }
  void error(const std::string& text) {
    webkit_script_message_reply_return_error_message(reply, text.c_str());
  }
};

// Answers a request for an embedded file; every answer carries the documents' security policy.
void finish(WebKitURISchemeRequest* request, const EmbeddedAsset* asset, const std::string& policy) {
  GInputStream* stream = asset != nullptr
                             ? g_memory_input_stream_new_from_data(
                                   asset->bytes.data(), static_cast<gssize>(asset->bytes.size()), nullptr)
                             : g_memory_input_stream_new();
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, asset != nullptr ? static_cast<gint64>(asset->bytes.size()) : 0);
  const std::string type(asset != nullptr ? media_type_of(asset->path) : "text/plain");
  if (asset != nullptr) {
    webkit_uri_scheme_response_set_content_type(response, type.c_str());
  } else {
    webkit_uri_scheme_response_set_status(response, 404, "Not Found");
    webkit_uri_scheme_response_set_content_type(response, "text/plain");
  }
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type",
                              type.c_str());  // with headers set, the view reads it here
  soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// Documents stay inside the program: any navigation elsewhere is refused (links open in the browser).
gboolean keep_navigation_inside(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitURIRequest* request = webkit_navigation_action_get_request(
      webkit_navigation_policy_decision_get_navigation_action(navigation));
  const std::string uri = webkit_uri_request_get_uri(request);
  const std::string own = std::string(kAppOrigin) + "/";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      (uri.starts_with(own) || uri == "about:blank")) {
    return FALSE;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

}  // namespace

Shell::Shell(GtkApplication* application, const commands::Dispatcher& dispatcher, ShellOptions options)
    : application_(application), dispatcher_(dispatcher), options_(std::move(options)) {
  context_ = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context_, kAppScheme, &Shell::serve_asset, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
                       WebKitApplicationInfo* info = webkit_application_info_new();
                       webkit_application_info_set_name(info, "Vantrel");
                       webkit_automation_session_set_application_info(session, info);
                       webkit_application_info_unref(info);
                       g_signal_connect(session, "create-web-view",
                                        G_CALLBACK(&Shell::on_automation_create_view), self);
                     }),
                     this);
  }
}

Shell::~Shell() {
  *alive_ = false;
  for (auto& [label, view] : views_) release(*view);
  g_object_unref(context_);
}

void Shell::create_windows() {
  for (const WindowSpec& spec : window_table()) create_window(spec);
}

Shell::View& Shell::create_window(const WindowSpec& spec, std::string_view query) {
  auto view = std::make_unique<View>();
  view->label = std::string(spec.label);
  view->overlay = spec.overlay;
  view->shell = this;

  view->content = webkit_user_content_manager_new();
  const std::string start = document_start_script(spec.label, options_.language_script);
  WebKitUserScript* script =
      webkit_user_script_new(start.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(view->content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(view->content, kChannel, nullptr);
  g_signal_connect(view->content, "script-message-with-reply-received::vantrel",
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer data) -> gboolean {
                     auto* target = static_cast<View*>(data);
                     target->shell->on_message(*target, value, reply);
                     return TRUE;
                   }),
                   view.get());

  // Each view has settings of its own. Only the opponent's board draws with WebGL; the others render
  // without GPU compositing, which under a software GL costs each view tens of megabytes for nothing.
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, options_.automation);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, options_.automation);
  webkit_settings_set_hardware_acceleration_policy(settings, spec.label == "oppboard"
                                                                 ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                                 : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  // Every view after the first shares the first one's web process: eleven windows, one renderer.
  WebKitWebView* related = first_view_;
  // A related view inherits being driven by automation from the first one.
  GObject* web_view =
      related != nullptr
          ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings", settings,
                                  "user-content-manager", view->content, nullptr))
          : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "settings", settings,
                                  "user-content-manager", view->content, "is-controlled-by-automation",
                                  options_.automation, nullptr));
  g_object_unref(settings);
  view->web_view = WEBKIT_WEB_VIEW(web_view);
  gtk_widget_set_size_request(GTK_WIDGET(view->web_view), 1, 1);  // overlays shrink to their content
  if (first_view_ == nullptr) first_view_ = view->web_view;
  g_signal_connect(view->web_view, "decide-policy", G_CALLBACK(keep_navigation_inside), nullptr);
  g_signal_connect(view->web_view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     auto* target = static_cast<View*>(data);
                     if (event == WEBKIT_LOAD_STARTED) target->document_ready = false;
                     if (event == WEBKIT_LOAD_COMMITTED) target->shell->document_committed(*target);
                   }),
                   view.get());

  if (spec.mouse_through) {
    // Clicks must reach the game below. A framing window manager ignores the empty input shape of the
    // windows it frames (the frame keeps taking clicks), so these two are override-redirect windows,
    // which no window manager frames or stacks.
    view->window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_POPUP));
    gtk_application_add_window(application_, view->window);
  } else {
    view->window = GTK_WINDOW(gtk_application_window_new(application_));
  }
  gtk_window_set_title(view->window, std::string(spec.title).c_str());
  gtk_window_set_default_size(view->window, spec.width, spec.height);
  gtk_window_set_resizable(view->window, FALSE);
  if (spec.overlay) {
    GtkWidget* widget = GTK_WIDGET(view->window);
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
    gtk_window_set_accept_focus(view->window, FALSE);
    gtk_window_set_focus_on_map(view->window, FALSE);
    gtk_window_set_type_hint(view->window, GDK_WINDOW_TYPE_HINT_UTILITY);
    view->topmost = true;
  }
  g_signal_connect(view->window, "configure-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventConfigure* event, gpointer data) -> gboolean {
                     auto* target = static_cast<View*>(data);
                     target->shell->notify_geometry(*target, *event);
                     return FALSE;
                   }),
                   view.get());
  g_signal_connect(view->window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* target = static_cast<View*>(data);
                     target->shell->forget(*target);
                   }),
                   view.get());
  gtk_container_add(GTK_CONTAINER(view->window), GTK_WIDGET(view->web_view));

  std::string uri = std::string(kAppOrigin) + std::string(spec.document);
  if (!query.empty()) {
    uri += '?';
    uri += query;
  }
  webkit_web_view_load_uri(view->web_view, uri.c_str());
  gtk_widget_show_all(GTK_WIDGET(view->window));

  auto& stored = views_[view->label];
  stored = std::move(view);
  return *stored;
}

void Shell::release(View& view) {
  g_signal_handlers_disconnect_by_data(view.window, &view);
  g_signal_handlers_disconnect_by_data(view.content, &view);
  g_object_unref(view.content);
}

void Shell::forget(View& view) {
  release(view);
  const std::string label = view.label;
  const WebKitWebView* gone = view.web_view;
  views_.erase(label);  // `view` is gone from here on
  // Views created later share the web process of one that still exists.
  if (first_view_ == gone) first_view_ = views_.empty() ? nullptr : views_.begin()->second->web_view;
}

void Shell::clear_local_storage(std::function<void(Status)> done) {
  using Done = std::function<void(Status)>;
  auto pending = std::make_unique<Done>(std::move(done));
  webkit_website_data_manager_clear(
      webkit_web_context_get_website_data_manager(context_), WEBKIT_WEBSITE_DATA_LOCAL_STORAGE, 0, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Done> finish(static_cast<Done*>(data));
        GError* error = nullptr;
        if (webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error)) {
          (*finish)(success());
          return;
        }
        Error failed{error != nullptr ? error->message : "неизвестная ошибка"};
        g_clear_error(&error);
        (*finish)(std::move(failed));
      },
      pending.release());
}

void Shell::present_main() {
  GtkWindow* main = window("main");
  // The user may have closed it with its close button: it opens again.
  if (main == nullptr) {
    if (const WindowSpec* spec = find_window_spec("main")) main = create_window(*spec).window;
  }
  if (main == nullptr) return;
  gtk_widget_show(GTK_WIDGET(main));
  gtk_window_present(main);
}

GtkWindow* Shell::window(const std::string& label) const {
  const auto it = views_.find(label);
  return it == views_.end() ? nullptr : it->second->window;
}

void Shell::deliver(const std::string& label, const std::string& script) {
  const auto it = views_.find(label);
  if (it == views_.end()) return;
  View& view = *it->second;
  // Until the document's start script has run there is nobody to receive the event: hold it.
  if (!view.document_ready) {
    view.held_events.push_back(script);
    return;
  }
  webkit_web_view_evaluate_javascript(view.web_view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

void Shell::document_committed(View& view) {
  view.document_ready = true;
  auto held = std::move(view.held_events);
  view.held_events.clear();
  for (const auto& script : held) deliver(view.label, script);
}

void Shell::broadcast(const std::string& event, const std::string& payload_json, const std::string& sender) {
  post_to_main([this, alive = alive_, script = event_delivery_script(event, payload_json, sender)] {
    if (!*alive) return;
    for (const auto& [label, view] : views_) deliver(label, script);
  });
}

void Shell::send_to(const std::string& label, const std::string& event, const std::string& payload_json,
                    const std::string& sender) {
  post_to_main([this, alive = alive_, label, script = event_delivery_script(event, payload_json, sender)] {
    if (*alive) deliver(label, script);
  });
}

void Shell::on_message(View& view, JSCValue* value, WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  Json message;
  {
    char* text = jsc_value_to_string(value);
    message = Json::parse(text != nullptr ? text : "", nullptr, false);
    g_free(text);
  }
  if (!message.is_object() || !message.contains("kind") || !message["kind"].is_string()) {
    pending->error("Неверное сообщение документа");
    return;
  }
  const std::string kind = message["kind"].get<std::string>();
  if (kind == "invoke" && message.contains("name") && message["name"].is_string()) {
    const Json args = message.contains("args") ? message["args"] : Json::object();
    dispatcher_.dispatch(message["name"].get<std::string>(), args, view.label,
                         [pending](Result<Json> result) {
                           if (result.ok())
                             pending->value(result.value());
                           else
                             pending->error(result.error().text);
                         });
    return;
  }
  if (kind == "emit" && message.contains("event") && message["event"].is_string()) {
    const std::string event = message["event"].get<std::string>();
    const std::string payload = message.contains("payload") ? message["payload"].dump() : "null";
    if (message.contains("to") && message["to"].is_string()) {
      send_to(message["to"].get<std::string>(), event, payload, view.label);
    } else {
      broadcast(event, payload, view.label);
    }
    pending->value(nullptr);
    return;
  }
  if (kind == "exit") {
    pending->value(nullptr);
    const int code =
        message.contains("code") && message["code"].is_number_integer() ? message["code"].get<int>() : 0;
    if (on_exit_request) on_exit_request(code);
    return;
  }
  if (kind == "window") {
    auto answer = window_operation(view, message);
    if (answer.ok())
      pending->value(answer.value());
    else
      pending->error(answer.error().text);
    return;
  }
  if (is_service_message(kind)) {
    handle_service_message(view.label, nlohmann::json::parse(message.dump()),
                           [pending](Result<nlohmann::json> answer) {
                             if (answer.ok())
                               pending->value(answer.value());
                             else
                               pending->error(answer.error().text);
                           });
    return;
  }
  if (kind == "restart") {
    pending->value(nullptr);
    if (on_restart_request) on_restart_request();
    return;
  }
  pending->error("Неверное сообщение документа");
}

void Shell::serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  const auto* self = static_cast<Shell*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  finish(request, path != nullptr ? find_embedded_asset(path) : nullptr,
         self->options_.content_security_policy);
}

WebKitWebView* Shell::on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  auto* self = static_cast<Shell*>(data);
  const auto it = self->views_.find("main");
  return it == self->views_.end() ? nullptr : it->second->web_view;
}

// --- windows::WindowHost ---

namespace {

int scale_of(GtkWindow* window) {
  return std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window)));
}

// The user cannot resize our windows, but the program can: a window that is not resizable takes the
// size it is asked for only through its default size.
void resize(GtkWindow* window, int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  gtk_window_set_default_size(window, width, height);
  gtk_window_resize(window, width, height);
}

bool safe_query(std::string_view query) {
  return std::ranges::all_of(query, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '=' || c == '&' || c == '-' || c == '_';
  });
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
  const platform::NativeWindow id = platform::native_window_of(gtk_widget_get_window(GTK_WIDGET(target)));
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
  gdk_window_get_frame_extents(native, &frame);
  const int s = scale_of(target);
  return windows::Rect{frame.x * s, frame.y * s, frame.width * s, frame.height * s};
}

bool Shell::set_outer_rect(const std::string& label, const windows::Rect& rect) {
  GtkWindow* target = window(label);
  if (target == nullptr || gtk_widget_get_window(GTK_WIDGET(target)) == nullptr) return false;
  const int s = scale_of(target);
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
  gtk_window_set_keep_above(it->second->window, FALSE);
  gtk_window_set_keep_above(it->second->window, TRUE);
  gdk_window_raise(native);  // restacks without activating
  it->second->topmost = true;
  return true;
}

Status Shell::place_overlays_first() {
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
    const windows::Monitor monitor{area.x * s, area.y * s, area.width * s, static_cast<double>(s)};
    const auto place = windows::first_placement(label, monitor, {outer->width, outer->height});
    if (!place || !set_outer_rect(label, {place->x, place->y, outer->width, outer->height})) {
      return Error{fmt::format("окно {}: не сдвинуть", label)};
    }
  }
  return success();
}

Status Shell::let_mouse_through() {
  for (const char* label : {"board", "oppboard"}) {
    GtkWindow* target = window(label);
    if (target == nullptr) continue;
    if (gtk_widget_get_window(GTK_WIDGET(target)) == nullptr)
      return Error{fmt::format("окно {} не показано", label)};
    // An empty input region: the toolkit keeps it across re-realisation and size changes.
    cairo_region_t* nothing = cairo_region_create();
    gtk_widget_input_shape_combine_region(GTK_WIDGET(target), nothing);
    cairo_region_destroy(nothing);
  }
  return success();
}

void Shell::notify_geometry(View& view, const GdkEventConfigure& event) {
  const int s = scale_of(view.window);
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(view.window));
  GdkRectangle frame{event.x, event.y, event.width, event.height};
  if (native != nullptr) gdk_window_get_frame_extents(native, &frame);
  const windows::Rect now{frame.x * s, frame.y * s, event.width * s, event.height * s};
  if (!view.geometry || view.geometry->x != now.x || view.geometry->y != now.y) {
    send_to(view.label, "window-moved", Json{{"x", now.x}, {"y", now.y}}.dump(), view.label);
  }
  if (!view.geometry || view.geometry->width != now.width || view.geometry->height != now.height) {
    send_to(view.label, "window-resized", Json{{"width", now.width}, {"height", now.height}}.dump(),
            view.label);
  }
  view.geometry = now;
}

Result<Json> Shell::window_operation(View& view, const Json& message) {
  using commands::ArgType;
  // A document's numbers can be anything (a NaN arrives as null): each operation checks what it reads.
  const auto refused = [&message](std::string_view op, const std::vector<commands::ArgSpec>& specs) {
    return commands::check_args(fmt::format("window:{}", op), message, specs);
  };
  if (auto checked = refused("?", {{"op", ArgType::text}}); !checked) return checked.error();
  const commands::Args args(message);
  const std::string op = args.text("op");
  GtkWindow* target = view.window;
  const int s = scale_of(target);
  if (op == "scaleFactor") return Json(s);
  if (op == "outerPosition" || op == "outerSize") {
    const auto rect = outer_rect(view.label);
    if (!rect) return Error{"не удалось узнать положение окна"};
    return op == "outerPosition" ? Json{{"x", rect->x}, {"y", rect->y}}
                                 : Json{{"width", rect->width}, {"height", rect->height}};
  }
  if (op == "setPosition") {
    if (auto checked = refused(op, {{"x", ArgType::i32}, {"y", ArgType::i32}}); !checked)
      return checked.error();
    gtk_window_move(target, args.i32("x") / s, args.i32("y") / s);
    return Json(nullptr);
  }
  if (op == "setSize") {
    if (auto checked = refused(op, {{"width", ArgType::i32}, {"height", ArgType::i32}}); !checked)
      return checked.error();
    resize(target, args.i32("width") / s, args.i32("height") / s);
    return Json(nullptr);
  }
  if (op == "setFocusable") {
    if (auto checked = refused(op, {{"focusable", ArgType::boolean}}); !checked) return checked.error();
    gtk_window_set_accept_focus(target, args.boolean("focusable") ? TRUE : FALSE);
    return Json(nullptr);
  }
  if (op == "focus") {
    gtk_window_present(target);
    return Json(nullptr);
  }
  if (op == "monitors") return monitors_of(gtk_widget_get_display(GTK_WIDGET(target)));
  if (op == "exists") {
    if (auto checked = refused(op, {{"label", ArgType::text}}); !checked) return checked.error();
    return Json(window(args.text("label")) != nullptr);
  }
  if (op == "startDrag") {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(target));
    int x = 0;
    int y = 0;
    gdk_device_get_position(gdk_seat_get_pointer(gdk_display_get_default_seat(display)), nullptr, &x, &y);
    gtk_window_begin_move_drag(target, 1, x, y, GDK_CURRENT_TIME);
    return Json(nullptr);
  }
  if (op == "create") {
    if (auto checked = refused(op, {{"label", ArgType::text},
                                    {"title", ArgType::text},
                                    {"width", ArgType::i32},
                                    {"height", ArgType::i32},
                                    {"query", ArgType::text, true}});
        !checked) {
      return checked.error();
    }
    const std::string label = args.text("label");
    const std::string query = args.optional_text("query").value_or("");
    const std::string title = args.text("title");
    if (!label.starts_with("buff-") || label.size() > 64 || !safe_query(label) || !safe_query(query)) {
      return Error{fmt::format("окно {} создавать нельзя", label)};
    }
    if (window(label) != nullptr) return Error{fmt::format("окно {} уже есть", label)};
    const WindowSpec spec{label, "/overlay.html", title, args.i32("width"), args.i32("height"), true};
    create_window(spec, query);
    return Json(nullptr);
  }
  return Error{fmt::format("неизвестная операция окна: {}", op)};
}

}  // namespace vantrel::shell
