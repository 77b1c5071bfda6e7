/*
 * Carries out HTTP requests on behalf of documents through libsoup, keyed by owner and request id
 * so each can be cancelled. send validates the JSON request, checks its address with
 * allowed_address, records a Call in State::calls and starts it. start builds a message with
 * automatic redirects turned off. on_sent hands the result to sent, which follows up to five
 * redirects itself, checking each with allowed_redirect, and answers with status, headers and body
 * as JSON. finish removes the call and then invokes its reply. Each Call holds only a weak
 * reference to State, so once the client is destroyed, late callbacks return without replying.
 */
#include "shell/http_client.h"

#include <fmt/format.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/linux/glib_ptr.h"
#include "util/callback_guard.h"
#include "util/version.h"

namespace vantrel::shell {

namespace {

using platform::linux_impl::GBytesPtr;
using platform::linux_impl::GCharPtr;
using platform::linux_impl::GErrorPtr;
using platform::linux_impl::GErrorSlot;
using platform::linux_impl::GObjectPtr;
using Json = nlohmann::json;

// The sixth redirect for one request ends it with an error.
constexpr int kMaxRedirects = 5;
constexpr guint kIoTimeoutSeconds = 120;  // a request whose document went away ends by itself
// Methods are compared case-sensitively, so "get" is refused.
constexpr std::array<std::string_view, 6> kMethods{"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD"};

// A header name must be a non-empty token of letters, digits and the listed punctuation. For
// example, "X-Id" passes and "X Id" fails.
bool is_token(std::string_view name) {
  constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
  return !name.empty() && std::ranges::all_of(name, [&](char c) {
    return g_ascii_isalnum(c) || extra.find(c) != std::string_view::npos;
  });
}

bool is_header_value(std::string_view value) {
  // The explicit length of 3 puts the nul into the set. A CR or LF would let a value start a new
  // header line.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string valid_utf8(const char* data, gsize size) {
  // Invalid sequences are replaced by g_utf8_make_valid; its result is owned by GCharPtr and
  // copied into the string.
  if (g_utf8_validate(data, static_cast<gssize>(size), nullptr)) return std::string(data, size);
  return GCharPtr(g_utf8_make_valid(data, static_cast<gssize>(size))).get();
}

struct Parsed {
  std::string id;
  std::string method;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
};

// Checks each field in turn. id is a string of 1 to 64 characters. method is optional, defaults to
// GET, and must be one of kMethods. url must be a string, and its address is checked later by
// send. headers, if given, is an object of string values. body, if given, is a string. A null
// headers or body counts as absent.
Result<Parsed> parse_request(const Json& request) {
  const auto bad = [](std::string_view what) {
    return Error{fmt::format("Неверный запрос документа: {}", what), ErrorCode::bad_arguments};
  };
  Parsed parsed;
  if (!request.contains("id") || !request["id"].is_string()) return bad("нет id");
  parsed.id = request["id"].get<std::string>();
  if (parsed.id.empty() || parsed.id.size() > 64) return bad("id не той длины");
  parsed.method = request.value("method", "GET");
  if (std::ranges::find(kMethods, parsed.method) == kMethods.end()) return bad("метод " + parsed.method);
  if (!request.contains("url") || !request["url"].is_string()) return bad("нет адреса");
  if (request.contains("headers") && !request["headers"].is_null()) {
    if (!request["headers"].is_object()) return bad("заголовки не объект");
    for (const auto& [name, value] : request["headers"].items()) {
      if (!is_token(name) || !value.is_string() || !is_header_value(value.get<std::string>())) {
        return bad("заголовок " + name);
      }
      parsed.headers.emplace_back(name, value.get<std::string>());
    }
  }
  if (request.contains("body") && !request["body"].is_null()) {
    if (!request["body"].is_string()) return bad("тело не текст");
    parsed.body = request["body"].get<std::string>();
  }
  return parsed;
}

}  // namespace

struct HttpClient::State {
  // One request from its first send to its answer, redirects included.
  struct Call {
    // Weak, so a pending call never keeps the client's state alive.
    std::weak_ptr<State> state;
    // The owner and the request id joined by a newline, as built in send and cancel.
    std::string key;
    Parsed request;
    UriPtr uri;
    GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
    GObjectPtr<SoupMessage> message;
    // The number of redirect hops followed so far.
    int redirects = 0;
    Reply reply;
  };

  ServiceSites sites;
  GObjectPtr<SoupSession> session;
  // Entries are added in send and removed in finish.
  std::map<std::string, std::shared_ptr<Call>> calls;

  void start(const std::shared_ptr<Call>& call);
  void finish(const std::shared_ptr<Call>& call, Result<Json> answer);
  static void on_sent(GObject* source, GAsyncResult* result, gpointer data) noexcept;
  static void sent(const std::shared_ptr<Call>& call, GBytesPtr bytes, GErrorPtr error);
};

void HttpClient::State::start(const std::shared_ptr<Call>& call) {
  // A fresh message is made for every hop, from the current uri and method.
  call->message.reset(soup_message_new_from_uri(call->request.method.c_str(), call->uri.get()));
  SoupMessage* message = call->message.get();
  soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);  // each hop is checked below
  SoupMessageHeaders* headers = soup_message_get_request_headers(message);
  std::optional<std::string> content_type;
  for (const auto& [name, value] : call->request.headers) {
    // The last Content-Type given wins, and it also becomes the body's type.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) content_type = value;
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  }
  if (call->request.body) {
    const GBytesPtr bytes(g_bytes_new(call->request.body->data(), call->request.body->size()));
    soup_message_set_request_body_from_bytes(message, content_type ? content_type->c_str() : nullptr,
                                             bytes.get());
  }
  soup_session_send_and_read_async(session.get(), message, G_PRIORITY_DEFAULT, call->cancellable.get(),
                                   &State::on_sent, std::make_unique<std::shared_ptr<Call>>(call).release());
}

void HttpClient::State::finish(const std::shared_ptr<Call>& call, Result<Json> answer) {
  const auto it = calls.find(call->key);
  // The entry is erased only if it is still this same call.
  if (it != calls.end() && it->second == call) calls.erase(it);
  // Because the entry is erased before the reply runs, a reply that sends again with the same id
  // is not refused as already running.
  call->reply(std::move(answer));
}

void HttpClient::State::on_sent(GObject* source, GAsyncResult* result, gpointer data) noexcept {
  // Takes back the pointer released in start and frees it on every return.
  const std::unique_ptr<std::shared_ptr<Call>> held(static_cast<std::shared_ptr<Call>*>(data));
  GErrorSlot error;
  GBytesPtr bytes(soup_session_send_and_read_finish(SOUP_SESSION(source), result, error.out()));
  guarded("ответ сервера", [&] { sent(*held, std::move(bytes), error.take()); });
}

void HttpClient::State::sent(const std::shared_ptr<Call>& call, GBytesPtr bytes, GErrorPtr error) {
  const std::shared_ptr<State> state = call->state.lock();
  // If the client is gone, no reply is made and there is nothing to update.
  if (!state) return;
  if (!bytes) {
    // A call stopped by cancel or by the destructor ends with G_IO_ERROR_CANCELLED.
    const bool cancelled = g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED);
    std::string text =
        cancelled ? "Запрос отменён" : fmt::format("Сервер не ответил: {}", error ? error->message : "?");
    state->finish(call, Error{std::move(text), cancelled ? ErrorCode::cancelled : ErrorCode::no_answer});
    return;
  }

  const guint status = soup_message_get_status(call->message.get());
  SoupMessageHeaders* response_headers = soup_message_get_response_headers(call->message.get());
  const char* location = soup_message_headers_get_one(response_headers, "Location");
  // A 304, or a 3xx without a Location header, is returned as an ordinary answer.
  if (SOUP_STATUS_IS_REDIRECTION(status) && status != SOUP_STATUS_NOT_MODIFIED && location != nullptr) {
    bytes.reset();
    // For example, hops 1 to 5 are followed, and the sixth makes the count 6 > 5.
    if (++call->redirects > kMaxRedirects) {
      state->finish(call, Error{"Слишком много переадресаций"});
      return;
    }
    auto next = allowed_redirect(state->sites, call->uri.get(), location);
    if (!next) {
      state->finish(call, next.error());
      return;
    }
    call->uri = std::move(next).value();
    // As browsers do: 303, and 301/302 after a POST, continue with a GET without the body.
    if (status == SOUP_STATUS_SEE_OTHER ||
        ((status == SOUP_STATUS_MOVED_PERMANENTLY || status == SOUP_STATUS_FOUND) &&
         call->request.method == "POST")) {
      // A HEAD stays HEAD, but it still loses its body.
      if (call->request.method != "HEAD") call->request.method = "GET";
      call->request.body.reset();
    }
    // The same cancellable is reused, so a cancel still reaches the new hop.
    state->start(call);
    return;
  }

  Json headers = Json::object();
  soup_message_headers_foreach(
      response_headers,
      [](const char* name, const char* value, gpointer target) {
        auto& all = *static_cast<Json*>(target);
        std::string key(name);
        // Names are lowercased, so repeats that differ only in case merge.
        std::ranges::transform(key, key.begin(), [](char c) { return g_ascii_tolower(c); });
        const std::string text = valid_utf8(value, std::char_traits<char>::length(value));
        // A repeated header is joined with ", ": for example, values "a" and "b" become "a, b".
        all[key] = all.contains(key) ? all[key].get<std::string>() + ", " + text : text;
      },
      &headers);
  gsize size = 0;
  const auto* body = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  Json answer{{"status", status},
              {"headers", std::move(headers)},
              {"body", valid_utf8(body != nullptr ? body : "", size)}};
  bytes.reset();
  state->finish(call, std::move(answer));
}

HttpClient::HttpClient(ServiceSites sites) : state_(std::make_shared<State>()) {
  state_->sites = std::move(sites);
  const std::string agent = fmt::format("Vantrel/{}", program_version());
  state_->session.reset(
      soup_session_new_with_options("user-agent", agent.c_str(), "timeout", kIoTimeoutSeconds, nullptr));
}

HttpClient::~HttpClient() {
  // This only requests cancellation. Because state_ goes away right after, on_sent later finds no
  // state, and the reply is not called.
  for (const auto& [key, call] : state_->calls) g_cancellable_cancel(call->cancellable.get());
}

void HttpClient::send(const std::string& owner, const Json& request, Reply reply) {
  auto parsed = parse_request(request);
  if (!parsed) {
    reply(parsed.error());
    return;
  }
  auto uri = allowed_address(state_->sites, request["url"].get<std::string>());
  if (!uri) {
    reply(uri.error());
    return;
  }
  auto call = std::make_shared<State::Call>();
  call->state = state_;
  // The newline keeps each owner and id pair distinct from any other.
  call->key = owner + '\n' + parsed.value().id;
  // While one request with this id is running for the same owner, another is refused; different
  // owners may reuse the same id.
  if (state_->calls.contains(call->key)) {
    reply(Error{fmt::format("Запрос {} уже идёт", parsed.value().id)});
    return;
  }
  call->request = std::move(parsed).value();
  call->uri = std::move(uri).value();
  call->reply = std::move(reply);
  state_->calls.emplace(call->key, call);
  state_->start(call);
}

Status HttpClient::cancel(const std::string& owner, const Json& request) {
  if (!request.contains("id") || !request["id"].is_string())
    return Error{"Неверный запрос документа: нет id", ErrorCode::bad_arguments};
  const auto it = state_->calls.find(owner + '\n' + request["id"].get<std::string>());
  // An unknown id is not an error. A known one gets its reply later, through finish, as cancelled.
  if (it != state_->calls.end()) g_cancellable_cancel(it->second->cancellable.get());
  return success();
}

}  // namespace vantrel::shell
