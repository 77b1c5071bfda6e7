#include "shell/shell.h"

#include <fmt/format.h>
#include <libsoup/soup.h>

#include <nlohmann/json.hpp>

#include "log/program_log.h"
#include "shell/document_policy.h"
#include "shell/embedded_assets.h"
#include "shell/main_loop.h"
#include "shell/start_script.h"

namespace vantrel::shell {

namespace {

using Json = nlohmann::json;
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

  void value(const Json& json) {
    const std::string text = json.dump();
    JSCValue* value = jsc_value_new_from_json(context, text.c_str());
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
  if (asset != nullptr) {
    webkit_uri_scheme_response_set_content_type(response, std::string(media_type_of(asset->path)).c_str());
  } else {
    webkit_uri_scheme_response_set_status(response, 404, "Not Found");
    webkit_uri_scheme_response_set_content_type(response, "text/plain");
  }
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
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
  for (auto& [label, view] : views_) {
    g_signal_handlers_disconnect_by_data(view->content, view.get());
    g_object_unref(view->content);
  }
  g_object_unref(context_);
}

void Shell::create_windows() {
  for (const WindowSpec& spec : window_table()) create_window(spec);
}

Shell::View& Shell::create_window(const WindowSpec& spec) {
  auto view = std::make_unique<View>();
  view->label = std::string(spec.label);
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

  // Every view after the first shares the first one's web process.
  WebKitWebView* related = views_.empty() ? nullptr : views_.begin()->second->web_view;
  GObject* web_view =
      related != nullptr
          ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                                  view->content, "is-controlled-by-automation", options_.automation, nullptr))
          : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                  view->content, "is-controlled-by-automation", options_.automation,
                                  nullptr));
  view->web_view = WEBKIT_WEB_VIEW(web_view);
  WebKitSettings* settings = webkit_web_view_get_settings(view->web_view);
  webkit_settings_set_enable_developer_extras(settings, options_.automation);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, options_.automation);
  g_signal_connect(view->web_view, "decide-policy", G_CALLBACK(keep_navigation_inside), nullptr);

  view->window = GTK_WINDOW(gtk_application_window_new(application_));
  gtk_window_set_title(view->window, std::string(spec.title).c_str());
  gtk_window_set_default_size(view->window, spec.width, spec.height);
  gtk_window_set_resizable(view->window, FALSE);
  gtk_container_add(GTK_CONTAINER(view->window), GTK_WIDGET(view->web_view));

  const std::string uri = std::string(kAppOrigin) + std::string(spec.document);
  webkit_web_view_load_uri(view->web_view, uri.c_str());
  gtk_widget_show_all(GTK_WIDGET(view->window));

  auto& stored = views_[view->label];
  stored = std::move(view);
  return *stored;
}

void Shell::present_main() {
  if (GtkWindow* main = window("main")) {
    gtk_widget_show(GTK_WIDGET(main));
    gtk_window_present(main);
  }
}

GtkWindow* Shell::window(const std::string& label) const {
  const auto it = views_.find(label);
  return it == views_.end() ? nullptr : it->second->window;
}

std::vector<std::string> Shell::labels() const {
  std::vector<std::string> result;
  for (const auto& [label, view] : views_) result.push_back(label);
  return result;
}

void Shell::deliver(const std::string& label, const std::string& script) {
  const auto it = views_.find(label);
  if (it == views_.end()) return;
  webkit_web_view_evaluate_javascript(it->second->web_view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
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

}  // namespace vantrel::shell
