#pragma once
// The user's hands: real pointer and key input through XTest (xdotool), and a
// file drag from a drag source in a process of its own, as from a file manager.

#include "x_input.h"

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace vexa::e2e {

using test_support::xdotool;

// Moves to (x, y), presses, travels to (to_x, to_y) in a few steps, releases.
bool pointer_drag(int x, int y, int to_x, int to_y);

// A 120 x 120 drag source window at (x, y) offering `uris` (text/uri-list).
class DragSource {
 public:
  DragSource(int x, int y, const std::vector<std::string>& uris);
  // Waits for the source to end after its drag, or ends it.
  ~DragSource();
  DragSource(const DragSource&) = delete;
  DragSource& operator=(const DragSource&) = delete;

  bool ready() const { return ready_; }
  // Drags from the source's centre to (to_x, to_y) and drops there; with
  // `via`, the hand passes those points on its way and rests a moment at
  // the end before it lets go. It lets go once the target has answered that
  // it takes the drop, and returns whether the drop was made.
  bool drop_at(int to_x, int to_y, const std::vector<std::pair<int, int>>& via = {});

 private:
  // Reads what the source says until it says `word` (true), or ends, fails
  // or keeps quiet past `limit` (false).
  bool hear(const std::string& word, std::chrono::milliseconds limit);

  int x_, y_;
  pid_t pid_ = -1;
  int said_ = -1;  // the read end of the source's standard output
  std::string pending_;
  std::string last_;  // the last word heard
  bool ready_ = false;
};

}  // namespace vexa::e2e
