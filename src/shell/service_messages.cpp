/*
 * Answers the documents' service messages, picking the branch by the message's "kind" field. Site
 * addresses and the program version are answered here; requests and cancels go to one lazily built
 * HttpClient; "open-url" goes to the URL opener and "clipboard-write" to the GTK clipboard. Each
 * branch, including the one for an unknown kind, calls `reply` exactly once, either directly or
 * from the opener's callback.
 */
#include "shell/service_messages.h"

#include <fmt/format.h>
#include <gtk/gtk.h>

#include "log/program_log.h"
#include "shell/http_client.h"
#include "shell/service_sites.h"
#include "shell/url_opener.h"
#include "util/version.h"

namespace vantrel::shell {

namespace {

using Json = nlohmann::json;

// One client for the whole run, on the main loop. It is never destroyed: requests still under way
// when the loop stops hold on to it.
HttpClient& http_client() {
  static auto* client = [] {
    const ServiceSites& sites = service_sites();
    // A refused test setting is only logged; the client is still built, and the build's sites stay
    // in effect.
    if (!sites.test_setting_refused.empty()) {
      log::write_log("log", fmt::format("тестовый адрес сервиса не принят: {}", sites.test_setting_refused));
    }
    if (sites.test_origin)
      log::write_log("log", fmt::format("сервис для проверок: {}", sites.test_origin->text()));
    // The client is released from its unique_ptr on purpose, so that no destructor runs for it at
    // exit.
    return std::make_unique<HttpClient>(sites).release();
  }();
  return *client;
}

}  // namespace

// Each kind listed here has its own branch in handle_service_message; a kind added here without a
// branch would be answered with bad_message.
bool is_service_message(std::string_view kind) {
  return kind == "service-sites" || kind == "http" || kind == "http-cancel" || kind == "open-url" ||
         kind == "clipboard-write" || kind == "app-version";
}

void handle_service_message(const std::string& label, const Json& message,
                            std::function<void(Result<Json>)> reply) {
  // A message without "kind" yields an empty string and falls through to the final bad_message
  // branch.
  const std::string kind = message.value("kind", "");
  if (kind == "service-sites") {
    const ServiceSites& sites = service_sites();
    reply(Json{{"ru", sites.ru}, {"intl", sites.intl}});
  } else if (kind == "app-version") {
    reply(Json(std::string(program_version())));
  } else if (kind == "http") {
    http_client().send(label, message, std::move(reply));
  } else if (kind == "http-cancel") {
    auto done = http_client().cancel(label, message);
    // Cancel's Status becomes a JSON null on success; otherwise its error is passed on unchanged.
    reply(done ? Result<Json>(Json(nullptr)) : Result<Json>(done.error()));
  } else if (kind == "open-url") {
    if (!message.contains("url") || !message["url"].is_string()) {
      reply(Error{"Неверный запрос документа: нет адреса", ErrorCode::bad_arguments});
      return;
    }
    // `reply` moves into the opener's callback, so this message is answered only when the opener
    // reports back.
    open_url(message["url"].get<std::string>(), [reply = std::move(reply)](Status opened) {
      reply(opened ? Result<Json>(Json(nullptr)) : Result<Json>(opened.error()));
    });
  } else if (kind == "clipboard-write") {
    // The page's own clipboard needs a fresh click, which the sign-in code no longer has once the
    // service has answered.
    if (!message.contains("text") || !message["text"].is_string()) {
      reply(Error{"Неверный запрос документа: нет текста", ErrorCode::bad_arguments});
      return;
    }
    const std::string text = message["text"].get<std::string>();
    // The length is passed explicitly, so the clipboard takes exactly the string's bytes.
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(),
                           static_cast<gint>(text.size()));
    reply(Json(nullptr));
  } else {
    reply(Error{"Неверное сообщение документа", ErrorCode::bad_message});
  }
}

}  // namespace vantrel::shell
