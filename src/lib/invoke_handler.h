#pragma once
// The command handler installed on the application.

#include "platform/app.h"

namespace vexa {

// Takes no command yet: every name is left to the framework, which rejects it
// with "Command {} not found". The dispatcher of the program's commands takes
// its place.
bool invoke_handler(platform::App &app, platform::Invocation &call);

}  // namespace vexa
