/*
 * Registers the four update commands with the dispatcher. Each closure holds a shared pointer to
 * the one Updater, so the Updater lives as long as the dispatcher keeps any of them. Each command
 * reads the window label from the call context and the release handle from the arguments. The
 * check runs as background work, download and install run on blocking threads, and release runs as
 * a quick call.
 */
#include "update/update_commands.h"

namespace vantrel::update {

namespace {

using commands::Args;
using commands::ArgType;
using commands::CallContext;
using commands::Json;
using commands::Kind;

// A failed Status passes its Error through unchanged; success becomes JSON null, the answer of
// commands that return no data.
Result<Json> nothing(const Status& status) {
  if (!status) return status.error();
  return Json(nullptr);
}

// The handle arrives unsigned and is cast to the signed key of the pending table; a value above
// the signed maximum becomes a negative key, which no entry has, since handles start at 1 and only
// grow.
std::int64_t rid_of(const Args& args) {
  return static_cast<std::int64_t>(args.u64("rid"));
}

}  // namespace

void add_update_commands(commands::Dispatcher& dispatcher, std::shared_ptr<Updater> updater) {
  dispatcher.add("update_check", Kind::background,
                 {{"intl", ArgType::boolean, true}, {"lang", ArgType::text, true}},
                 [updater](const CallContext& call, const Args& args) {
                   return updater->check(call.label, args.boolean("intl"), args.optional_text("lang"));
                 });
  // A download holds its thread for minutes: it goes to the pool meant for blocking work.
  dispatcher.add("update_download", Kind::blocking, {{"rid", ArgType::u64}},
                 [updater](const CallContext& call, const Args& args) {
                   return nothing(updater->download(call.label, rid_of(args)));
                 });
  dispatcher.add("update_install", Kind::blocking, {{"rid", ArgType::u64}},
                 [updater](const CallContext& call, const Args& args) {
                   return nothing(updater->install(call.label, rid_of(args)));
                 });
  // Release only takes the mutex and erases an entry, and it answers null even when nothing was
  // removed (an unknown handle, another window's handle, or a busy entry).
  dispatcher.add("update_release", Kind::quick, {{"rid", ArgType::u64}},
                 [updater](const CallContext& call, const Args& args) -> Result<Json> {
                   updater->release(call.label, rid_of(args));
                   return Json(nullptr);
                 });
}

}  // namespace vantrel::update
