#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commands/args.h"
#include "update/manifest.h"
#include "util/result.h"

typedef struct _GCancellable GCancellable;

namespace vantrel::update {

// What the updater is built with; the endpoints and the key are the build's.
struct UpdaterConfig {
  std::vector<std::string> endpoint_templates;  // ru first
  std::string public_key;                       // base64 of the minisign public key file
  std::string current_version;
  std::string target;
  std::string arch;
  // Whether a package address may be fetched (the service's sites only).
  std::function<Status(const std::string& url)> allowed_url;
  std::function<Result<std::filesystem::path>()> download_folder;
  std::function<Result<std::filesystem::path>()> executable;
  // Sends an event with a JSON payload to one window.
  std::function<void(const std::string& label, const std::string& event, const std::string& payload)> emit;
};

// The updater facility: releases found by a check wait in a table under a handle (`rid`) of the
// window that asked, until that window downloads, installs or releases them.
class Updater {
 public:
  explicit Updater(UpdaterConfig config);
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // Asks the endpoints in order: null when this version is current, else the release's description.
  Result<commands::Json> check(const std::string& label, bool intl, const std::optional<std::string>& lang);
  // Downloads the release with progress events "update-download" to the window and checks its
  // signature; a package that fails is removed.
  Status download(const std::string& label, std::int64_t rid);
  // Puts the downloaded release beside the running version and switches to it.
  Status install(const std::string& label, std::int64_t rid);
  void release(const std::string& label, std::int64_t rid);

  // The executable a restart should start: the new version once one is installed.
  std::optional<std::filesystem::path> restart_into() const;
  // Stops downloads and checks under way (the program is ending).
  void shutdown();

 private:
  struct Pending {
    std::string label;
    Release release;
    bool busy = false;
    std::optional<std::filesystem::path> package;  // downloaded and verified
  };

  Result<Pending*> find(const std::string& label, std::int64_t rid);

  UpdaterConfig config_;
  GCancellable* cancellable_;
  mutable std::mutex mutex_;
  std::map<std::int64_t, Pending> pending_;
  std::int64_t next_rid_ = 1;
  std::optional<std::filesystem::path> restart_into_;
};

}  // namespace vantrel::update
