#pragma once

#include <gdk/gdk.h>

#include "platform/desktop_windows.h"

namespace vantrel::platform::linux_impl {

// The X11 id of a shown GDK window; 0 when it has none or is not an X11 window.
NativeWindow native_window_of(GdkWindow* window);

}  // namespace vantrel::platform::linux_impl
