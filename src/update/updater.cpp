/*
 * Keeps the releases a check offers in a mutex-guarded table keyed by an increasing handle, and
 * runs each handle through check, download, install and release. Download and install take the
 * entry under the lock, mark it busy, copy what they need, then work unlocked; a BusyMark clears
 * the flag on every return path. The signature is verified after download and again before
 * install. A successful install records the executable that restart_into hands out. One
 * GCancellable, cancelled by shutdown, aborts fetches in progress.
 */
#include "update/updater.h"

#include <fmt/format.h>
#include <gio/gio.h>

#include "update/download.h"
#include "update/install_layout.h"
#include "update/minisign.h"

namespace vantrel::update {

namespace {

namespace fs = std::filesystem;
using Json = commands::Json;

// Marks a pending release busy for one download or install.
class BusyMark {
 public:
  // The caller has already set the flag under the mutex; the mark only clears it, relocking in its
  // destructor so the cleared flag is seen by the next thread that takes the same lock.
  BusyMark(std::mutex& mutex, bool& busy) : mutex_(mutex), busy_(busy) {}
  ~BusyMark() {
    const std::lock_guard lock(mutex_);
    busy_ = false;
  }
  BusyMark(const BusyMark&) = delete;
  BusyMark& operator=(const BusyMark&) = delete;

 private:
  std::mutex& mutex_;
  bool& busy_;
};

}  // namespace

// The cancellable is created here and unreferenced only in the destructor; shutdown merely cancels
// it, so it stays valid for fetches still running.
Updater::Updater(UpdaterConfig config) : config_(std::move(config)), cancellable_(g_cancellable_new()) {}

Updater::~Updater() {
  g_object_unref(cancellable_);
}

void Updater::shutdown() {
  g_cancellable_cancel(cancellable_);
}

std::optional<fs::path> Updater::restart_into() const {
  const std::lock_guard lock(mutex_);
  return restart_into_;
}

// The caller must hold mutex_. A handle owned by another window is refused exactly like an unknown
// one, so one window cannot act on another's release. The returned pointer stays valid while the
// entry is in the map, since std::map nodes do not move when others are inserted.
Result<Updater::Pending*> Updater::find(const std::string& label, std::int64_t rid) {
  const auto it = pending_.find(rid);
  if (it == pending_.end() || it->second.label != label) {
    return Error{fmt::format("Нет такого обновления: {}", rid), ErrorCode::bad_arguments};
  }
  return &it->second;
}

Result<Json> Updater::check(const std::string& label, bool intl, const std::optional<std::string>& lang) {
  auto endpoints = update_endpoints(config_.endpoint_templates,
                                    {intl, lang, config_.target, config_.arch, config_.current_version});
  if (!endpoints) return endpoints.error();
  std::optional<Error> last;
  for (const std::string& endpoint : endpoints.value()) {
    // Cancellation ends the whole check at once; any other failure is remembered and the next
    // endpoint is tried, so the error reported when all fail is the last one.
    auto answer = fetch_document(endpoint, cancellable_);
    if (!answer) {
      if (answer.error().code == ErrorCode::cancelled) return answer.error();
      last = answer.error();
      continue;
    }
    const unsigned status = answer.value().status;
    // 204 means no update for this build and ends the check without asking later endpoints.
    if (status == 204) return Json(nullptr);
    if (status != 200) {
      last = Error{fmt::format("Сервер обновлений ответил {} на {}", status, endpoint)};
      continue;
    }
    auto release = parse_release(answer.value().body);
    // Once a server answered 200, a malformed manifest, an unreadable version or a refused package
    // address ends the check without falling back to other endpoints.
    if (!release) return release.error();
    const auto order = compare_versions(release.value().version, config_.current_version);
    if (!order) return Error{fmt::format("Версия обновления не читается: {}", release.value().version)};
    // An order of zero or less means the offered version is not newer than the running one.
    if (*order <= 0) return Json(nullptr);
    if (auto allowed = config_.allowed_url(release.value().url); !allowed) return allowed.error();

    // The handle is filled in only after the lock is taken, so handles are assigned in the order
    // entries enter the table.
    Json offer{{"rid", 0}, {"currentVersion", config_.current_version}, {"version", release.value().version}};
    if (release.value().date) offer["date"] = *release.value().date;
    if (release.value().body) offer["body"] = *release.value().body;
    // Copied by a round trip through text, which yields an independent value of the command's Json
    // type.
    offer["rawJson"] = Json::parse(release.value().raw.dump());
    const std::lock_guard lock(mutex_);
    const std::int64_t rid = next_rid_++;
    offer["rid"] = rid;
    pending_.emplace(rid, Pending{label, std::move(release).value(), false, std::nullopt});
    return offer;
  }
  // Reached only when every endpoint failed without cancellation, or when there were no endpoints.
  return last.value_or(Error{"Сервер обновлений не ответил"});
}

Status Updater::download(const std::string& label, std::int64_t rid) {
  Release release;
  Pending* pending = nullptr;
  {
    const std::lock_guard lock(mutex_);
    auto found = find(label, rid);
    if (!found) return found.error();
    pending = found.value();
    // A second download or an install of the same handle while one runs is refused; a new download
    // after a successful one drops the earlier package record and fetches again.
    if (pending->busy) return Error{"Обновление уже скачивается"};
    pending->busy = true;
    pending->package.reset();
    release = pending->release;
  }
  // pending stays valid after unlocking, because release refuses busy entries and no other method
  // here erases from the table.
  const BusyMark busy(mutex_, pending->busy);

  // Nothing is fetched that could not be checked or installed afterwards.
  auto key = parse_public_key(config_.public_key);
  if (!key) return key.error();
  auto executable = config_.executable();
  if (!executable) return executable.error();
  // The installation found is discarded; only a failure to find one matters before fetching.
  if (auto installation = find_installation(executable.value()); !installation) return installation.error();
  auto folder = config_.download_folder();
  if (!folder) return folder.error();
  std::error_code error;
  fs::create_directories(folder.value(), error);
  if (error) return Error{fmt::format("Не создать {}: {}", folder.value().string(), error.message())};
  // The name carries the handle, so rid 3 gives vantrel-3.tar.gz; a leftover file of that name is
  // removed first, and a failed removal is ignored through error.
  const fs::path package = folder.value() / fmt::format("vantrel-{}.tar.gz", rid);
  fs::remove(package, error);

  // These callbacks capture locals by reference; they are used only during download_file below,
  // while those locals live.
  const auto send = [&](Json payload) { config_.emit(label, "update-download", payload.dump()); };
  DownloadEvents events{
      [&](std::optional<std::uint64_t> length) {
        send(Json{
            {"rid", rid}, {"event", "Started"}, {"contentLength", length ? Json(*length) : Json(nullptr)}});
      },
      [&](std::uint64_t chunk) {
        send(Json{{"rid", rid}, {"event", "Progress"}, {"chunkLength", chunk}});
      }};
  if (auto done = download_file(release.url, package, release.size, events, cancellable_); !done) {
    return done.error();
  }
  // A package whose signature does not verify is deleted before the error returns.
  if (auto verified = verify_file(key.value(), release.signature, package); !verified) {
    fs::remove(package, error);
    return verified.error();
  }
  // Only a verified package is recorded, so install can take the field to mean downloaded and
  // checked.
  const std::lock_guard lock(mutex_);
  pending->package = package;
  return success();
}

Status Updater::install(const std::string& label, std::int64_t rid) {
  Release release;
  fs::path package;
  Pending* pending = nullptr;
  {
    const std::lock_guard lock(mutex_);
    auto found = find(label, rid);
    if (!found) return found.error();
    pending = found.value();
    if (pending->busy) return Error{"Обновление ещё скачивается"};
    if (!pending->package) return Error{"Обновление ещё не скачано"};
    pending->busy = true;
    release = pending->release;
    package = *pending->package;
  }
  const BusyMark busy(mutex_, pending->busy);
  // Checked again right before it is unpacked: the file waited in a folder of the user's.
  auto key = parse_public_key(config_.public_key);
  if (!key) return key.error();
  if (auto verified = verify_file(key.value(), release.signature, package); !verified)
    return verified.error();
  auto executable = config_.executable();
  if (!executable) return executable.error();
  auto installation = find_installation(executable.value());
  if (!installation) return installation.error();
  // The package file is removed and its record cleared whether or not the install succeeded, so a
  // failed install needs a new download.
  auto installed = install_version(installation.value(), package, release.version);
  std::error_code error;
  fs::remove(package, error);
  const std::lock_guard lock(mutex_);
  pending->package.reset();
  if (!installed) return installed.error();
  // Written under the same lock that restart_into reads it with.
  restart_into_ = installed.value();
  return success();
}

// Does nothing for an unknown handle, another window's handle, or a busy entry; otherwise deletes
// any downloaded package, ignoring a failed removal, and forgets the entry.
void Updater::release(const std::string& label, std::int64_t rid) {
  const std::lock_guard lock(mutex_);
  const auto it = pending_.find(rid);
  if (it == pending_.end() || it->second.label != label || it->second.busy) return;
  if (it->second.package) {
    std::error_code error;
    fs::remove(*it->second.package, error);
  }
  pending_.erase(it);
}

}  // namespace vantrel::update
