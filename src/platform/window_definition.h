// One window's settings, as the application context lists them. The window
// builder makes exactly the window described: a toplevel with one webview
// registered under `label`.
#pragma once

#include <string>

namespace vexa::platform {

struct WindowDefinition {
  std::string label;
  bool create = true;             // built when the event loop starts
  std::string url = "index.html"; // page path on the program's own origin
  std::string title;
  double width = 800;             // inner size, logical pixels
  double height = 600;
  bool center = false;
  bool resizable = true;
  bool closable = true;
  bool focus = true;              // takes the focus when shown
  bool focusable = true;
  bool transparent = false;       // RGBA visual and transparent page background
  bool visible = true;
  bool decorations = true;
  bool drag_drop_enabled = true;  // file drags reported as window events
  bool fullscreen = false;
  bool maximized = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool skip_taskbar = false;
};

}  // namespace vexa::platform
