#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "util/result.h"

namespace vantrel::platform {

// One notification about the files of a watched folder.
struct FolderEvent {
  enum class Kind { created, modified, removed, other, error };
  Kind kind = Kind::other;
  std::vector<std::string> names;  // the file names concerned (a rename names the old and the new one)
  std::string error;               // for Kind::error: what went wrong
};

// Watches the files directly inside one folder; a rename shows as one event, not a removal and a
// creation. Events are delivered on the thread that calls run().
class FolderWatcher {
 public:
  using Handler = std::function<void(const FolderEvent&)>;

  // Call it on the thread that will call run(). The error text is the system's.
  static Result<std::unique_ptr<FolderWatcher>> watch(const std::filesystem::path& folder, Handler handler);

  virtual ~FolderWatcher() = default;
  // Delivers events until stop() is called.
  virtual void run() = 0;
  // From any thread, also before run(): run() returns soon after.
  virtual void stop() = 0;
};

}  // namespace vantrel::platform
