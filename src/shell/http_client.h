#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/service_sites.h"
#include "util/result.h"

namespace vantrel::shell {

// Requests the back end makes on a document's behalf, to the service's sites only. Everything runs on
// the main loop; the network work itself is asynchronous and never blocks the windows.
class HttpClient {
 public:
  using Json = nlohmann::json;
  using Reply = std::function<void(Result<Json>)>;

  explicit HttpClient(ServiceSites sites);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // `request` = {id, method, url, headers?, body?}; answers {status, headers, body} for every status
  // the server gives, or an error text: an address outside the sites (refused before any connection,
  // redirects included), "Сервер не ответил: …" when the exchange failed, "Запрос отменён".
  // `owner` scopes the ids (the calling window).
  void send(const std::string& owner, const Json& request, Reply reply);

  // `request` = {id}: stops that request, which then answers "Запрос отменён". An id that is not under
  // way is no error: the request may have answered a moment ago.
  Status cancel(const std::string& owner, const Json& request);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace vantrel::shell
