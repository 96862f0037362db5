// A hook on the key events the program's own windows receive, ahead of GTK
// and the webview: the filter sees each key press and release first and may
// swallow it, in which case GTK never learns of the key.
#pragma once

#include "platform/x11/key_events.h"

#include <functional>

namespace vexa::platform {

// Answers true to swallow the key. Runs on the main thread, inside the event
// loop's handling of the X event, so it must answer quickly.
using KeyFilter = std::function<bool(const x11::KeyEvent&)>;

// Installs `filter` in front of every key event of every window of the
// program (replacing the filter installed before, if any). Main thread only,
// once the application is built.
void set_key_filter(KeyFilter filter);

}  // namespace vexa::platform
