/*
 * Writes the no-compositing line to the program log at most once per run.
 */
#include "windows/compositing.h"

#include "log/program_log.h"

namespace vantrel::windows {

bool NoCompositingNotice::tell() {
  // exchange sets the flag and returns its old value atomically, so among concurrent callers only
  // the first writes the line.
  if (told_.exchange(true)) return false;
  log::write_log("log",
                 "на экране нет композитного менеджера окон: прозрачные окна были бы чёрными, поэтому окна "
                 "board и oppboard не показаны, пока он не появится");
  return true;
}

NoCompositingNotice& no_compositing_notice() {
  static NoCompositingNotice notice;
  return notice;
}

}  // namespace vantrel::windows
