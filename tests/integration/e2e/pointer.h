#pragma once
// The user's hands: real pointer and key input through XTest (xdotool), and a
// file drag from a drag source in a process of its own, as from a file manager.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace vexa::test_support {
class XConnection;
}

namespace vexa::e2e {

// Runs xdotool with `args`; true when it succeeded.
bool xdotool(const std::string &args);

// Moves to (x, y), presses, travels to (to_x, to_y) in a few steps, releases.
bool pointer_drag(int x, int y, int to_x, int to_y);

// Waits for the program's file dialog, drags `path` onto its file list (from
// a drag source at the screen's top left), which selects the file there, and
// opens it with the dialog's Open button (its mnemonic Alt+O); false when the
// dialog did not come or did not close.
bool choose_in_file_dialog(const test_support::XConnection &x, const std::string &path);

// A 120 x 120 drag source window at (x, y) offering `uris` (text/uri-list).
class DragSource {
 public:
  DragSource(int x, int y, const std::vector<std::string> &uris);
  // Waits for the source to end after its drag, or ends it.
  ~DragSource();
  DragSource(const DragSource &) = delete;
  DragSource &operator=(const DragSource &) = delete;

  bool ready() const { return ready_; }
  // Drags from the source's centre to (to_x, to_y) and drops there; with
  // `via`, the hand passes those points on its way and rests a moment at
  // the end before it lets go.
  bool drop_at(int to_x, int to_y, const std::vector<std::pair<int, int>> &via = {}) const;

 private:
  int x_, y_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace vexa::e2e
