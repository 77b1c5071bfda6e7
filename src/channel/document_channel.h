#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "channel/window_operation.h"
#include "channel/window_table.h"
#include "commands/dispatcher.h"
#include "util/result.h"

namespace vantrel::channel {

// The answer to one document message: JSON text, or an error. Called exactly once.
using Reply = std::function<void(Result<std::string>)>;

// What the channel needs from the toolkit that shows the documents. Called on the main thread.
class ChannelBackend {
 public:
  virtual ~ChannelBackend() = default;
  // Runs a script in the document of a window; the channel calls it only once the document is ready.
  virtual void evaluate(const std::string& label, const std::string& script) = 0;
  // One window operation on the calling document's window (Exists and Create are the channel's own).
  virtual Result<commands::Json> window_operation(const std::string& label, const WindowOperation& op) = 0;
  // Creates a window; the channel has checked that the label is free and allowed.
  virtual void open_window(const WindowSpec& spec, std::string_view query) = 0;
  // A message of a kind the channel does not route itself (the service's); false when unknown.
  virtual bool service_message(const std::string& label, const commands::Json& message, Reply& reply) = 0;
  virtual void exit(int code) = 0;
  virtual void restart() = 0;
};

// The documents' side of the program without the toolkit: routes their messages (commands, events,
// window operations, exit and restart, the service's messages), checks what they send, and holds the
// events for a document until it can receive them.
class DocumentChannel {
 public:
  using Post = std::function<void(std::function<void()>)>;

  DocumentChannel(const commands::Dispatcher& dispatcher, ChannelBackend& backend, Post post_to_main);
  ~DocumentChannel();
  DocumentChannel(const DocumentChannel&) = delete;
  DocumentChannel& operator=(const DocumentChannel&) = delete;

  // The documents' lives: a window appears, starts loading a document, the document's start script has
  // run (held events go out, in order), the window is gone.
  void open(const std::string& label);
  void loading(const std::string& label);
  void ready(const std::string& label);
  void close(const std::string& label);
  bool has(const std::string& label) const { return documents_.contains(label); }

  // One message from a document, as the text it posted.
  void receive(const std::string& label, std::string_view text, Reply reply);

  // Events to documents; the payload is JSON text. Safe from any thread: delivered on the main loop.
  void broadcast(const std::string& event, const std::string& payload_json, const std::string& sender);
  void send_to(const std::string& label, const std::string& event, const std::string& payload_json,
               const std::string& sender);

 private:
  struct Document {
    bool ready = false;
    std::vector<std::string> held;  // scripts that arrived before it was ready
  };

  void deliver(const std::string& label, const std::string& script);
  void window_message(const std::string& label, const commands::Json& message, Reply& reply);

  const commands::Dispatcher& dispatcher_;
  ChannelBackend& backend_;
  Post post_;
  std::map<std::string, Document, std::less<>> documents_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vantrel::channel
