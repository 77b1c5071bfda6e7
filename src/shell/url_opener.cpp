#include "shell/url_opener.h"

#include <fmt/format.h>
#include <gio/gio.h>

#include <memory>
#include <string>

namespace vantrel::shell {

void open_url(std::string_view url, std::function<void(Status)> done) {
  const std::string text(url);
  GUri* uri = text.find('\0') == std::string::npos ? g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr)
                                                   : nullptr;
  const char* scheme = uri != nullptr ? g_uri_get_scheme(uri) : nullptr;
  const char* host = uri != nullptr ? g_uri_get_host(uri) : nullptr;
  const bool web = scheme != nullptr &&
                   (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0);
  if (!web || host == nullptr || *host == '\0') {
    if (uri != nullptr) g_uri_unref(uri);
    done(Error{fmt::format("Открываются только адреса http и https: {}", text)});
    return;
  }
  // The opener gets the address as parsed and checked, not the text it came from.
  gchar* checked = g_uri_to_string(uri);
  g_uri_unref(uri);
  struct Pending {
    std::string url;
    std::function<void(Status)> done;
  };
  auto pending = std::make_unique<Pending>(Pending{checked, std::move(done)});
  g_app_info_launch_default_for_uri_async(
      checked, nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Pending> held(static_cast<Pending*>(data));
        GError* error = nullptr;
        if (g_app_info_launch_default_for_uri_finish(result, &error)) {
          held->done(success());
          return;
        }
        const std::string why = error != nullptr ? error->message : "?";
        if (error != nullptr) g_error_free(error);
        held->done(Error{fmt::format("Не открыть {}: {}", held->url, why)});
      },
      pending.release());
  g_free(checked);
}

}  // namespace vantrel::shell
