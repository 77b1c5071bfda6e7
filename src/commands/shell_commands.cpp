/*
 * Registers the commands the documents use for logging, stored settings, tokens, local storage and
 * tray texts. Each handler reads its checked arguments and passes the work to a store function or
 * a ShellServices callback. It then maps the outcome to JSON: null for plain success or absence,
 * the value otherwise, or the error. Settings and token calls are ordered, so they run one at a
 * time in arrival order.
 */
#include "commands/shell_commands.h"

#include <fmt/format.h>

#include "log/program_log.h"
#include "store/settings_store.h"
#include "util/text.h"

namespace vantrel::commands {

namespace {

constexpr std::size_t kAppLogMaxChars = 4000;

Result<Json> nothing(const Status& status) {
  // Success carries no value, so it answers JSON null.
  if (!status) return status.error();
  return Json(nullptr);
}

template <class T>
Result<Json> text_or_null(const Result<std::optional<T>>& result) {
  // A found value becomes its JSON form and an absent one null; an error passes through unchanged.
  if (!result) return result.error();
  return result.value() ? Json(*result.value()) : Json(nullptr);
}

}  // namespace

void add_shell_commands(Dispatcher& dispatcher, ShellServices services) {
  // The services move into one shared object that every capturing handler holds, so it lives as
  // long as the dispatcher keeps those handlers.
  auto shared = std::make_shared<ShellServices>(std::move(services));

  dispatcher.add("app_log", Kind::quick, {{"level", ArgType::text}, {"text", ArgType::text}},
                 [](const CallContext& call, const Args& args) -> Result<Json> {
                   // The log source joins the calling window's label and the level, for example
                   // "overlay:warn", and text::first_chars cuts the text to kAppLogMaxChars.
                   log::write_log(fmt::format("{}:{}", call.label, args.text("level")),
                                  text::first_chars(args.text("text"), kAppLogMaxChars));
                   return Json(nullptr);
                 });

  dispatcher.add("app_crashed_last_time", Kind::quick, {},
                 [shared](const CallContext&, const Args&) -> Result<Json> {
                   // An unset callback answers false.
                   return Json(shared->crashed_last_time && shared->crashed_last_time());
                 });

  // Ordered like store_write, so a read sent after a write runs after it and sees its result.
  dispatcher.add("store_read", Kind::ordered, {{"name", ArgType::text}},
                 [](const CallContext&, const Args& args) {
                   return text_or_null(store::store_read(args.text("name")));
                 });

  dispatcher.add("store_write", Kind::ordered, {{"name", ArgType::text}, {"json", ArgType::text}},
                 [](const CallContext&, const Args& args) {
                   return nothing(store::store_write(args.text("name"), args.text("json")));
                 });

  // An optional boolean: a missing or null "intl" reads as false in all three token commands.
  const ArgSpec intl{"intl", ArgType::boolean, true};
  dispatcher.add("token_get", Kind::ordered, {intl}, [shared](const CallContext&, const Args& args) {
    return text_or_null(shared->vault->get(args.boolean("intl")));
  });
  dispatcher.add("token_set", Kind::ordered, {{"token", ArgType::text}, intl},
                 [shared](const CallContext&, const Args& args) {
                   return nothing(shared->vault->set(args.text("token"), args.boolean("intl")));
                 });
  dispatcher.add("token_forget", Kind::ordered, {intl}, [shared](const CallContext&, const Args& args) {
    return nothing(shared->vault->forget(args.boolean("intl")));
  });

  dispatcher.add("local_storage_clear", Kind::background, {}, [shared](const CallContext&, const Args&) {
    // Without a callback the command does nothing and succeeds with null.
    if (!shared->clear_local_storage) return Result<Json>(Json(nullptr));
    return nothing(shared->clear_local_storage());
  });

  dispatcher.add("tray_texts", Kind::quick, {{"show", ArgType::text}, {"quit", ArgType::text}},
                 [shared](const CallContext&, const Args& args) -> Result<Json> {
                   // Without a callback the command does nothing and succeeds with null.
                   if (!shared->set_tray_texts) return Json(nullptr);
                   return nothing(shared->set_tray_texts(args.text("show"), args.text("quit")));
                 });
}

}  // namespace vantrel::commands
