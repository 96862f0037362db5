// The command bridge on the native side: the script message handler of one
// webview and the routing of its messages.
#pragma once

#include "detail/window_host.h"

namespace vexa::platform::detail {

// Creates the webview's content manager: the bridge script (top frame, own
// origin only) and the message handler with reply.
WebKitUserContentManager* create_bridge_content_manager(WindowHost& host);

}  // namespace vexa::platform::detail
