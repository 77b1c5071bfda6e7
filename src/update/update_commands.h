#pragma once

#include <memory>

#include "commands/dispatcher.h"
#include "update/updater.h"

namespace vantrel::update {

// update_check, update_download, update_install and update_release.
void add_update_commands(commands::Dispatcher& dispatcher, std::shared_ptr<Updater> updater);

}  // namespace vantrel::update
