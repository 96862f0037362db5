#pragma once
// A real XDND drag source in a process of its own, as a file manager is: a
// GTK window that offers text/uri-list (vexa_drag_source). A pointer drag
// that starts in it (XTest through xdotool: press, move past GTK's drag
// threshold, travel, release) drags the URIs onto whatever window takes them
// there. The source tells each stage of its drag, so the hand waits for the
// other side instead of guessing how long it takes.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace vexa::test_support {

class DragSource {
 public:
  // Its window's size in logical px.
  static constexpr int kSize = 120;

  // A window at (x, y) (logical px), raised above the others, offering
  // `uris`. It ends after one drag; with `many`, it stays for more until this
  // object goes.
  DragSource(int x, int y, const std::vector<std::string>& uris, bool many = false);
  // Waits for the source to end after its drag (or ends it, with `many`).
  ~DragSource();
  DragSource(const DragSource&) = delete;
  DragSource& operator=(const DragSource&) = delete;

  // Whether its window is on the screen.
  bool ready() const { return ready_; }
  // Its X window; 0 unless ready.
  unsigned long window() const { return window_; }

  // Drags from the source's centre to (to_x, to_y) (screen px) and drops
  // there; with `via`, the hand passes those points on its way and rests a
  // moment at the end before it lets go. It lets go once the target has
  // answered that it takes the drop, and returns whether the drop was made.
  bool drop_at(int to_x, int to_y, const std::vector<std::pair<int, int>>& via = {});

  // Drags from the source's centre to (x, y), waits there until the window
  // under the pointer answers that it would take the drop, then carries the
  // drag back to the source and lets go there: the target sees the drag come
  // and go. Returns whether the drag went there and back.
  bool pass_over(int x, int y);

 private:
  // Presses in the source and moves past GTK's drag threshold; whether the
  // drag began.
  bool begin();
  // Reads what the source says until it says `word` (true), or its drag
  // ends, or it keeps quiet past `limit` (false).
  bool hear(const std::string& word, std::chrono::milliseconds limit);
  // Whether the window under the pointer answers that it takes the drop.
  bool accepted_here();
  // Tells on the test's error output where a drag stopped, and what the
  // source had said by then; false.
  bool stopped_at(const char* stage) const;

  int x_, y_;
  bool many_;
  pid_t pid_ = -1;
  int said_ = -1;  // the read end of the source's standard output
  std::string pending_;
  std::string last_;     // the last line heard
  std::string heard_;    // every line heard, one after the other
  bool failed_ = false;  // the current drag failed
  bool ready_ = false;
  unsigned long window_ = 0;
};

// The file: URI of the absolute path `path`, percent-encoded.
std::string file_uri(const std::string& path);

}  // namespace vexa::test_support
