/*
 * Opens a web address with the desktop's default handler. The text is first parsed with GLib, and
 * anything that is not http or https with a non-empty host is refused at once. An accepted address
 * is launched asynchronously, and its result reaches `done` through `guarded`.
 */
#include "shell/url_opener.h"

#include <fmt/format.h>
#include <gio/gio.h>

#include <memory>
#include <string>

#include "platform/linux/glib_ptr.h"
#include "shell/service_sites.h"
#include "util/callback_guard.h"

namespace vantrel::shell {

using platform::linux_impl::GCharPtr;
using platform::linux_impl::GErrorSlot;

void open_url(std::string_view url, std::function<void(Status)> done) {
  const std::string text(url);
  // Text with an embedded NUL is not parsed, because the C string would end at the NUL and a
  // shorter address would be checked; the null uri then fails the test below.
  const UriPtr uri(text.find('\0') == std::string::npos
                       ? g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr)
                       : nullptr);
  const char* scheme = uri ? g_uri_get_scheme(uri.get()) : nullptr;
  const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
  const bool web = scheme != nullptr &&
                   (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0);
  // A scheme such as "ftp" or "file" fails here, and so does an http address whose host is missing
  // or empty.
  if (!web || host == nullptr || *host == '\0') {
    done(Error{fmt::format("Открываются только адреса http и https: {}", text), ErrorCode::refused});
    return;
  }
  // The opener gets the address as parsed and checked, not the text it came from.
  const GCharPtr checked(g_uri_to_string(uri.get()));
  struct Pending {
    std::string url;
    std::function<void(Status)> done;
  };
  // The Pending box carries the callback through GIO's C callback. release() hands its ownership
  // to the call, and the lambda takes it back, freeing it after `done` has run.
  auto pending = std::make_unique<Pending>(Pending{checked.get(), std::move(done)});
  g_app_info_launch_default_for_uri_async(
      checked.get(), nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) noexcept {
        const std::unique_ptr<Pending> held(static_cast<Pending*>(data));
        GErrorSlot error;
        const bool launched = g_app_info_launch_default_for_uri_finish(result, error.out());
        guarded("открытие адреса", [&] {
          if (launched) {
            held->done(success());
            return;
          }
          // "?" stands in when the launch failed without a GError message.
          held->done(Error{fmt::format("Не открыть {}: {}", held->url, error ? error.get()->message : "?")});
        });
      },
      pending.release());
}

}  // namespace vantrel::shell
