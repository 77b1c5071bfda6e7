/*
 * Registers three quick commands that report on and adjust the program's windows relative to the
 * game window, using the WindowHost interface and the platform's window lookups. game_window
 * reports the game's client rectangle and a focus flag, raise_overlays lifts the program's windows
 * above the game again, and fit_overlay resizes the calling window to its content through
 * fitted_rect. Each handler captures the host by reference, so the host must outlive every call
 * the dispatcher makes to these commands.
 */
#include "windows/window_commands.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace vantrel::windows {

namespace {

using commands::ArgType;
using commands::Json;
using commands::Kind;

// Labels whose window has no native handle yet are skipped, so the list can be shorter than
// labels().
std::vector<platform::NativeWindow> own_windows(const WindowHost& host) {
  std::vector<platform::NativeWindow> own;
  for (const auto& label : host.labels()) {
    if (auto id = host.native_window(label)) own.push_back(*id);
  }
  return own;
}

// A missing game, or one with no client area or an empty one, answers null. A minimized game
// instead answers a zero rectangle flagged minimized, so the caller can tell a hidden game from an
// absent one.
Result<Json> game_window(const WindowHost& host) {
  const auto game = platform::find_game_window();
  if (!game) return Json(nullptr);
  if (game->minimized) {
    return Json{{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}, {"focused", false}, {"minimized", true}};
  }
  if (!game->client || game->client->width <= 0 || game->client->height <= 0) return Json(nullptr);
  // The focus check gets the game's id together with the program's own windows.
  const auto own = own_windows(host);
  return Json{{"x", game->client->x},
              {"y", game->client->y},
              {"width", game->client->width},
              {"height", game->client->height},
              {"focused", platform::focus_is_on(game->id, own)},
              {"minimized", false}};
}

// Null is the answer both when no game is found and when every window ended up in place. Any
// failure turns into one error that lists every failed label, with a note for windows not yet
// shown.
Result<Json> raise_overlays(WindowHost& host) {
  const auto game = platform::find_game_window();
  if (!game) return Json(nullptr);
  std::vector<std::string> failed;
  for (const auto& label : host.labels()) {
    const auto id = host.native_window(label);
    if (!id) {
      failed.push_back(fmt::format("{}: {}", label, "окно ещё не показано"));
      continue;
    }
    // A window that is already topmost and stacked above the game is left alone, so put_on_top,
    // which cycles the window out of the always-on-top band and back in, runs only when it is
    // needed.
    if (host.is_topmost(label) && platform::stacked_above(*id, game->id)) continue;
    if (!host.put_on_top(label)) failed.push_back(label);
  }
  if (failed.empty()) return Json(nullptr);
  return Error{fmt::format("не удалось поставить поверх игры: {}", fmt::join(failed, ", "))};
}

// Acts on the calling window only. Width and height are CSS pixels, and fitted_rect converts them
// with that window's own scale factor.
Result<Json> fit_overlay(WindowHost& host, const std::string& label, double width, double height, bool left) {
  if (!host.native_window(label)) return Error{fmt::format("окно {} не найдено", label)};
  const auto current = host.outer_rect(label);
  if (!current) return Error{"не удалось узнать положение окна"};
  const Rect fitted = fitted_rect(*current, width, height, host.scale_factor(label), left);
  if (!host.set_outer_rect(label, fitted)) return Error{"не удалось изменить окно"};
  return Json(nullptr);
}

}  // namespace

void add_window_commands(commands::Dispatcher& dispatcher, WindowHost& host) {
  dispatcher.add("game_window", Kind::quick, {},
                 [&host](const commands::CallContext&, const commands::Args&) { return game_window(host); });
  dispatcher.add(
      "raise_overlays", Kind::quick, {},
      [&host](const commands::CallContext&, const commands::Args&) { return raise_overlays(host); });
  // "left" is declared optional, so a call without it keeps the right edge.
  dispatcher.add("fit_overlay", Kind::quick,
                 {{"width", ArgType::number}, {"height", ArgType::number}, {"left", ArgType::boolean, true}},
                 [&host](const commands::CallContext& call, const commands::Args& args) {
                   return fit_overlay(host, call.label, args.number("width"), args.number("height"),
                                      args.boolean("left"));
                 });
}

}  // namespace vantrel::windows
