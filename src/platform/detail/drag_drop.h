// File drags over a webview, reported as window events and to the page; WebKit's
// own drop handling is replaced, so a drop never navigates.
#pragma once

#include "detail/window_host.h"


namespace vexa::platform::detail {

void install_drag_drop(WindowHost &host);

}  // namespace vexa::platform::detail
