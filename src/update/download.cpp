/*
 * Fetches update documents and packages over HTTP with libsoup, making a fresh session per call
 * that sends a user agent with the program's version and a 60-second timeout. open sends a GET
 * without following redirects and hands back the message together with its body stream.
 * fetch_document reads that stream into memory, capped at 1 MiB. download_file checks the status
 * and the announced length, then lets write_chunks stream the body into a newly created file and
 * raise progress events. Cancellation through the GCancellable becomes ErrorCode::cancelled, other
 * transport failures become ErrorCode::no_answer, and a failed download removes its file.
 */
#include "update/download.h"

#include <fmt/format.h>
#include <libsoup/soup.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/linux/glib_ptr.h"
#include "util/version.h"

namespace vantrel::update {

namespace {

using platform::linux_impl::GErrorSlot;
using platform::linux_impl::GObjectPtr;

constexpr guint kTimeoutSeconds = 60;
// Packages are capped at 1 GiB (1073741824 bytes). The cap is the limit when neither the
// description nor the server gives a length, and any larger stated length is refused.
constexpr std::uint64_t kMaxPackageBytes = 1ULL << 30;
// Progress is batched: at most one event per 100 ms, plus one when an exact length is reached and
// one for whatever is left after the loop.
constexpr auto kProgressEvery = std::chrono::milliseconds(100);

GObjectPtr<SoupSession> new_session() {
  const std::string agent = fmt::format("Vantrel/{}", program_version());
  return GObjectPtr<SoupSession>(
      soup_session_new_with_options("user-agent", agent.c_str(), "timeout", kTimeoutSeconds, nullptr));
}

// A cancelled GError maps to ErrorCode::cancelled. Anything else names the URL and the GError's
// message, or "?" when no error was set.
Error no_answer(const std::string& url, const GErrorSlot& error) {
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    return Error{"Обновление прервано", ErrorCode::cancelled};
  }
  return Error{fmt::format("Сервер обновлений не ответил ({}): {}", url, error ? error.get()->message : "?"),
               ErrorCode::no_answer};
}

// Opens `url` without following redirects; the caller reads the body from the answer's stream.
Result<std::pair<GObjectPtr<SoupMessage>, GObjectPtr<GInputStream>>> open(SoupSession* session,
                                                                          const std::string& url,
                                                                          GCancellable* cancellable) {
  // soup_message_new gives null for a URL it cannot parse, so a malformed address fails before any
  // network use.
  GObjectPtr<SoupMessage> message(soup_message_new("GET", url.c_str()));
  if (!message) return Error{fmt::format("Неверный адрес обновления: {}", url)};
  // With redirects off, a 3xx answer comes back as its own status. download_file then refuses
  // anything but 200, and fetch_document passes the status on to its caller.
  soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
  GErrorSlot error;
  GObjectPtr<GInputStream> body(soup_session_send(session, message.get(), cancellable, error.out()));
  if (!body) return no_answer(url, error);
  return std::pair{std::move(message), std::move(body)};
}

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// `expected` is the exact length when `exact`, else only the most it may be.
Status write_chunks(GInputStream* body, const std::filesystem::path& path, std::uint64_t expected, bool exact,
                    const DownloadEvents& events, GCancellable* cancellable) {
  // The "x" mode creates the file only if nothing exists at `path`, so an existing file makes the
  // download fail here.
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "wbx"));
  if (!file) return Error{fmt::format("Не создать {}: {}", path.string(), std::strerror(errno))};
  std::vector<char> buffer(1 << 16);
  std::uint64_t done = 0;
  std::uint64_t unreported = 0;
  auto reported_at = std::chrono::steady_clock::now();
  for (;;) {
    GErrorSlot error;
    const gssize got = g_input_stream_read(body, buffer.data(), buffer.size(), cancellable, error.out());
    if (got < 0) {
      if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return Error{"Обновление прервано", ErrorCode::cancelled};
      return Error{fmt::format("Обновление скачалось не полностью: {} из {} байт ({})", done, expected,
                               error ? error.get()->message : "?")};
    }
    if (got == 0) break;
    done += static_cast<std::uint64_t>(got);
    // This is checked before writing, so an oversize body stops at the first chunk that crosses
    // the limit. With expected 100 and two 64-byte reads, done is 128 at the second read and only
    // 64 bytes are on disk.
    if (done > expected) {
      return Error{
          fmt::format("Обновление больше заявленного: больше {} байт, пакет не установлен", expected)};
    }
    if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), file.get()) !=
        static_cast<std::size_t>(got)) {
      return Error{fmt::format("Не записать {}: {}", path.string(), std::strerror(errno))};
    }
    unreported += static_cast<std::uint64_t>(got);
    const auto now = std::chrono::steady_clock::now();
    // When the exact length is reached, progress fires at once instead of waiting for the 100 ms
    // tick, so listeners see the full count immediately.
    if (now - reported_at >= kProgressEvery || (exact && done == expected)) {
      events.progress(unreported);
      unreported = 0;
      reported_at = now;
    }
  }
  // Flushing the remainder makes the progress values add up to the bytes written.
  if (unreported > 0) events.progress(unreported);
  if (std::fflush(file.get()) != 0) {
    return Error{fmt::format("Не записать {}: {}", path.string(), std::strerror(errno))};
  }
  // release() hands the FILE to fclose so the deleter won't close it a second time. A failing
  // fclose can reveal a write that never reached the disk.
  if (std::fclose(file.release()) != 0) {
    return Error{fmt::format("Не записать {}: {}", path.string(), std::strerror(errno))};
  }
  // This is the short-body case: the stream ended cleanly but before the announced or expected
  // length.
  if (exact && done != expected) {
    return Error{fmt::format("Обновление скачалось не полностью: {} из {} байт", done, expected)};
  }
  return success();
}

}  // namespace

Result<HttpAnswer> fetch_document(const std::string& url, GCancellable* cancellable) {
  const auto session = new_session();
  auto opened = open(session.get(), url, cancellable);
  if (!opened) return opened.error();
  auto& [message, body] = opened.value();
  HttpAnswer answer{soup_message_get_status(message.get()), {}};
  std::vector<char> buffer(1 << 14);
  for (;;) {
    GErrorSlot error;
    const gssize got =
        g_input_stream_read(body.get(), buffer.data(), buffer.size(), cancellable, error.out());
    if (got < 0) return no_answer(url, error);
    if (got == 0) break;
    answer.body.append(buffer.data(), static_cast<std::size_t>(got));
    // The check comes after appending, so the body can pass 1048576 bytes by up to one 16 KiB read
    // before this fails.
    if (answer.body.size() > (1 << 20)) return Error{"Описание обновления слишком велико"};
  }
  return answer;
}

Status download_file(const std::string& url, const std::filesystem::path& file,
                     std::optional<std::uint64_t> expected, const DownloadEvents& events,
                     GCancellable* cancellable) {
  const auto session = new_session();
  auto opened = open(session.get(), url, cancellable);
  if (!opened) return opened.error();
  auto& [message, body] = opened.value();
  const guint status = soup_message_get_status(message.get());
  if (status != SOUP_STATUS_OK) {
    return Error{fmt::format("Сервер обновлений ответил {} на {}", status, url)};
  }
  const goffset announced =
      soup_message_headers_get_content_length(soup_message_get_response_headers(message.get()));
  std::optional<std::uint64_t> length;
  // A zero or negative announced length is treated as unknown.
  if (announced > 0) length = static_cast<std::uint64_t>(announced);
  if (expected && length && *expected != *length) {
    return Error{
        fmt::format("Размер обновления не тот: сервер отдаёт {} байт, а в описании {}", *length, *expected)};
  }
  // Expected 5000 with no header gives limit 5000, checked exactly. With neither, the limit is 1
  // GiB and the check is only "not longer".
  const std::uint64_t limit = expected.value_or(length.value_or(kMaxPackageBytes));
  if (limit > kMaxPackageBytes) return Error{fmt::format("Обновление слишком велико: {} байт", limit)};
  // started receives the description's size if there is one, otherwise the server's length, and
  // may receive none.
  events.started(expected ? expected : length);
  // Without a known length the download just ends: then only the signature tells a cut file.
  auto written = write_chunks(body.get(), file, limit, expected || length, events, cancellable);
  if (!written) {
    std::error_code ignored;
    // Removal errors are ignored so the download's own error is the one returned.
    std::filesystem::remove(file, ignored);
  }
  return written;
}

}  // namespace vantrel::update
