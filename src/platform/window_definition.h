// One window's settings, as the application context lists them. The window
// builder makes exactly the window described: a toplevel with one webview,
// registered under `label`; file drags over the webview are window events.
#pragma once

#include <string>

namespace vexa::platform {

struct WindowDefinition {
  std::string label;
  bool create = true;              // built when the event loop starts
  std::string url = "index.html";  // page path on the program's own origin
  std::string title;
  double width = 800;  // inner size, logical pixels
  double height = 600;
  bool center = false;
  bool resizable = true;
  bool transparent = false;  // RGBA visual and transparent page background
  bool visible = true;
  bool decorations = true;
};

}  // namespace vexa::platform
