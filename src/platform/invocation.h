// A command invoked by a page, as the command handler receives it.
#pragma once

#include "responder.h"

#include <string>

namespace vexa::platform {

// One call of a program command (a name that is not one of the framework's own
// "plugin:" operations).
struct Invocation {
  std::string command;       // the name exactly as sent
  std::string body;          // the arguments: JSON text, or the raw bytes when `raw_body`
  bool raw_body = false;     // the page sent bytes instead of a JSON value
  std::string window_label;  // label of the calling webview's window
  Responder responder;
};

}  // namespace vexa::platform
