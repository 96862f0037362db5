// Events a window reports to its listeners. Listeners run on the main thread.
// Sizes and positions are physical pixels (logical x scale factor).
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace vexa::platform {

struct PhysicalPosition {
  double x = 0;
  double y = 0;
};

struct Resized {
  int width;
  int height;
};  // new inner size
struct Moved {
  int x;
  int y;
};  // new outer position
struct Focused {
  bool focused;
};
struct ScaleFactorChanged {
  double scale_factor;
  int width;
  int height;
};

// File drag and drop over the window's webview. Positions are relative to the
// webview. `paths` are file-system paths from the drag's text/uri-list.
struct DragEnter {
  std::vector<std::string> paths;
  PhysicalPosition position;
};
struct DragOver {
  PhysicalPosition position;
};
struct DragDrop {
  std::vector<std::string> paths;
  PhysicalPosition position;
};
struct DragLeave {};

using WindowEvent = std::variant<Resized, Moved, Focused, ScaleFactorChanged, DragEnter, DragOver, DragDrop, DragLeave>;

}  // namespace vexa::platform
