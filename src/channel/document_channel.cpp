/*
 * Carries messages between web documents and the program. receive parses a document's JSON message
 * and, by its kind, dispatches a command, relays an event, exits or restarts through the backend,
 * handles a window operation, or passes the rest to the backend's service handler. Events become
 * scripts evaluated in the target documents; a document that is loading holds its scripts in order
 * until ready. broadcast and send_to post their work to the main thread with a copy of the alive
 * flag, so a job that runs after destruction does nothing.
 */
#include "channel/document_channel.h"

#include <fmt/format.h>

#include <utility>

#include "channel/start_script.h"
#include "util/json_text.h"

namespace vantrel::channel {

namespace {

using commands::Json;

constexpr const char* kBadMessage = "Неверное сообщение документа";

// Errors pass through unchanged; a value becomes JSON text for the reply.
Result<std::string> as_text(const Result<Json>& result) {
  if (!result) return result.error();
  return json_text(result.value());
}

// Only string fields count; a missing or non-string field gives null and callers treat it as
// absent.
const Json* text_field(const Json& message, const char* key) {
  const auto it = message.find(key);
  return it != message.end() && it->is_string() ? &*it : nullptr;
}

}  // namespace

DocumentChannel::DocumentChannel(const commands::Dispatcher& dispatcher, ChannelBackend& backend,
                                 Post post_to_main)
    : dispatcher_(dispatcher), backend_(backend), post_(std::move(post_to_main)) {}

DocumentChannel::~DocumentChannel() {
  *alive_ = false;
}

void DocumentChannel::open(const std::string& label) {
  // Replaces any earlier entry for the label, dropping scripts it held.
  documents_[label] = Document{};
}

void DocumentChannel::loading(const std::string& label) {
  if (const auto it = documents_.find(label); it != documents_.end()) it->second.ready = false;
}

void DocumentChannel::ready(const std::string& label) {
  const auto it = documents_.find(label);
  if (it == documents_.end()) return;
  it->second.ready = true;
  // held is emptied before delivery so deliver finds a ready document and does not hold the
  // scripts again; they go out in the order they came.
  const auto held = std::exchange(it->second.held, {});
  for (const auto& script : held) deliver(label, script);
}

void DocumentChannel::close(const std::string& label) {
  // Scripts still held for a closed document are dropped.
  documents_.erase(label);
}

void DocumentChannel::deliver(const std::string& label, const std::string& script) {
  const auto it = documents_.find(label);
  // A script for an unknown or closed label is dropped.
  if (it == documents_.end()) return;
  // Until the document's start script has run there is nobody to receive the event: hold it.
  if (!it->second.ready) {
    it->second.held.push_back(script);
    return;
  }
  backend_.evaluate(label, script);
}

void DocumentChannel::broadcast(const std::string& event, const std::string& payload_json,
                                const std::string& sender) {
  post_([this, alive = alive_, script = event_delivery_script(event, payload_json, sender)] {
    if (!*alive) return;
    std::vector<std::string> labels;
    // Labels are gathered first so the map is not walked while scripts are delivered; the sender's
    // document receives the event too.
    for (const auto& [label, document] : documents_) labels.push_back(label);
    for (const auto& label : labels) deliver(label, script);
  });
}

void DocumentChannel::send_to(const std::string& label, const std::string& event,
                              const std::string& payload_json, const std::string& sender) {
  post_([this, alive = alive_, label, script = event_delivery_script(event, payload_json, sender)] {
    if (*alive) deliver(label, script);
  });
}

void DocumentChannel::receive(const std::string& label, std::string_view text, Reply reply) {
  // Parsing without exceptions gives a discarded value on bad text, which fails is_object and gets
  // the bad-message reply.
  const Json message = Json::parse(text, nullptr, false);
  const Json* kind = message.is_object() ? text_field(message, "kind") : nullptr;
  if (kind == nullptr) {
    reply(Error{kBadMessage, ErrorCode::bad_message});
    return;
  }
  const std::string& what = kind->get_ref<const std::string&>();
  if (what == "invoke") {
    if (const Json* name = text_field(message, "name")) {
      // Missing args become an empty object.
      const auto args = message.find("args");
      dispatcher_.dispatch(name->get<std::string>(), args != message.end() ? *args : Json::object(), label,
                           [reply = std::move(reply)](Result<Json> result) { reply(as_text(result)); });
      return;
    }
  } else if (what == "emit") {
    if (const Json* event = text_field(message, "event")) {
      const auto payload = message.find("payload");
      // A missing payload becomes "null"; a string "to" sends to that one document, otherwise
      // every open document gets it. The reply comes at once, without waiting for delivery.
      const std::string payload_json = payload != message.end() ? payload->dump() : "null";
      if (const Json* to = text_field(message, "to")) {
        send_to(to->get<std::string>(), event->get<std::string>(), payload_json, label);
      } else {
        broadcast(event->get<std::string>(), payload_json, label);
      }
      reply(std::string("null"));
      return;
    }
  } else if (what == "exit") {
    // The reply goes before the exit so the document gets its answer first; a missing or
    // non-integer code becomes 0.
    reply(std::string("null"));
    const auto code = message.find("code");
    backend_.exit(code != message.end() && code->is_number_integer() ? code->get<int>() : 0);
    return;
  } else if (what == "restart") {
    reply(std::string("null"));
    backend_.restart();
    return;
  } else if (what == "window") {
    window_message(label, message, reply);
    return;
  }
  // Unknown kinds, and invoke or emit messages lacking their string fields, go to the backend; if
  // it declines, the reply is a bad message.
  if (!backend_.service_message(label, message, reply)) reply(Error{kBadMessage, ErrorCode::bad_message});
}

void DocumentChannel::window_message(const std::string& label, const Json& message, Reply& reply) {
  auto operation = read_window_operation(message);
  if (!operation) {
    reply(operation.error());
    return;
  }
  if (const auto* exists = std::get_if<window_op::Exists>(&operation.value())) {
    // Answers JSON true or false for any label, including its own.
    reply(std::string(has(exists->label) ? "true" : "false"));
    return;
  }
  if (const auto* create = std::get_if<window_op::Create>(&operation.value())) {
    if (has(create->label)) {
      reply(Error{fmt::format("окно {} уже есть", create->label)});
      return;
    }
    // Every created window loads /overlay.html; creating an existing label is an error instead.
    const WindowSpec spec{create->label, "/overlay.html", create->title, create->width, create->height, true};
    backend_.open_window(spec, create->query);
    reply(std::string("null"));
    return;
  }
  // Any other operation goes to the backend along with the sending document's label.
  reply(as_text(backend_.window_operation(label, operation.value())));
}

}  // namespace vantrel::channel
