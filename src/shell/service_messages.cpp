#include "shell/service_messages.h"

#include <fmt/format.h>

#include "log/program_log.h"
#include "shell/http_client.h"
#include "shell/service_sites.h"
#include "shell/url_opener.h"

namespace vantrel::shell {

namespace {

using Json = nlohmann::json;

// One client for the whole run, on the main loop. It is never destroyed: requests still under way
// when the loop stops hold on to it.
HttpClient& http_client() {
  static auto* client = [] {
    const ServiceSites& sites = service_sites();
    if (!sites.test_setting_refused.empty()) {
      log::write_log("log", fmt::format("тестовый адрес сервиса не принят: {}", sites.test_setting_refused));
    }
    if (sites.test_origin)
      log::write_log("log", fmt::format("сервис для проверок: {}", sites.test_origin->text()));
    return new HttpClient(sites);
  }();
  return *client;
}

}  // namespace

bool is_service_message(std::string_view kind) {
  return kind == "service-sites" || kind == "http" || kind == "http-cancel" || kind == "open-url";
}

void handle_service_message(const std::string& label, const Json& message,
                            std::function<void(Result<Json>)> reply) {
  const std::string kind = message.value("kind", "");
  if (kind == "service-sites") {
    const ServiceSites& sites = service_sites();
    reply(Json{{"ru", sites.ru}, {"intl", sites.intl}});
  } else if (kind == "http") {
    http_client().send(label, message, std::move(reply));
  } else if (kind == "http-cancel") {
    auto done = http_client().cancel(label, message);
    reply(done ? Result<Json>(Json(nullptr)) : Result<Json>(done.error()));
  } else if (kind == "open-url") {
    if (!message.contains("url") || !message["url"].is_string()) {
      reply(Error{"Неверный запрос документа: нет адреса"});
      return;
    }
    open_url(message["url"].get<std::string>(), [reply = std::move(reply)](Status opened) {
      reply(opened ? Result<Json>(Json(nullptr)) : Result<Json>(opened.error()));
    });
  } else {
    reply(Error{"Неверное сообщение документа"});
  }
}

}  // namespace vantrel::shell
