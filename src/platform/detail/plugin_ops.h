// The framework's own operations offered to pages ("plugin:window|...",
// "plugin:event|...", "plugin:opener|..."), run once the grant allowed them.
#pragma once

#include "app.h"
#include "detail/window_host.h"

#include <string>

namespace vexa::platform::detail {

void run_plugin_operation(App& app, WindowHost& caller, const std::string& operation, const std::string& body,
                          bool raw_body, Responder responder);

}  // namespace vexa::platform::detail
