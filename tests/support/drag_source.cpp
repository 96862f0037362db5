#include "drag_source.h"

#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "wait_until.h"
#include "x_input.h"
#include "x_state.h"

namespace vexa::test_support {

namespace {

// GTK in the source sizes and places its window in logical px; the pointer
// moves in screen px.
int screen_scale() {
  const char* scale = std::getenv("GDK_SCALE");
  const int n = scale ? std::atoi(scale) : 1;
  return n > 0 ? n : 1;
}

std::string to(int x, int y) { return " " + mousemove(x, y); }

// Whether `window` is the topmost of the root's mapped children at (x, y).
bool on_top_at(const XConnection& x, ::Window window, int px, int py) {
  for (::Window child : x.children_top_first(DefaultRootWindow(x.get()))) {
    const XWindowAttributes a = x.attributes(child);
    if (a.map_state != IsViewable) continue;
    if (px >= a.x && px < a.x + a.width && py >= a.y && py < a.y + a.height) return child == window;
  }
  return false;
}

// Where the pointer is, and whether a client holds it grabbed: what tells
// why a press in the source began no drag.
std::string pointer_state(const XConnection& x, ::Window source) {
  ::Window root = 0, child = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned int mask = 0;
  XQueryPointer(x.get(), DefaultRootWindow(x.get()), &root, &child, &rx, &ry, &wx, &wy, &mask);
  const int grab = XGrabPointer(x.get(), DefaultRootWindow(x.get()), False, 0, GrabModeAsync, GrabModeAsync, None, None,
                                CurrentTime);
  if (grab == GrabSuccess) XUngrabPointer(x.get(), CurrentTime);
  XSync(x.get(), False);
  return "the pointer is at " + std::to_string(rx) + "," + std::to_string(ry) + " over window " +
         std::to_string(child) + " (the source is " + std::to_string(source) + "), buttons " + std::to_string(mask) +
         (grab == AlreadyGrabbed ? ", grabbed by a client"
          : grab == GrabSuccess  ? ", not grabbed"
                                 : ", grab answer " + std::to_string(grab));
}

}  // namespace

DragSource::DragSource(int x, int y, const std::vector<std::string>& uris, bool many) : x_(x), y_(y), many_(many) {
  int out[2];
  if (pipe(out) != 0) return;
  std::vector<std::string> args{VEXA_DRAG_SOURCE};
  if (many) args.emplace_back("--many");
  args.push_back(std::to_string(x));
  args.push_back(std::to_string(y));
  args.insert(args.end(), uris.begin(), uris.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  if (pid_ <= 0) {
    close(out[0]);
    return;
  }
  said_ = out[0];
  ready_ = hear("ready", kPatience) && window_ != 0;
  if (!ready_) stopped_at("its start");
}

DragSource::~DragSource() {
  if (pid_ > 0) {
    // The target asks for the data after the release: let the source answer
    // and end by itself when its drag is over.
    const bool ended = !many_ && wait_until([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; });
    if (!ended) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  if (said_ >= 0) close(said_);
}

bool DragSource::hear(const std::string& word, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    for (std::size_t eol; (eol = pending_.find('\n')) != std::string::npos;) {
      last_ = pending_.substr(0, eol);
      pending_.erase(0, eol + 1);
      heard_ += (heard_.empty() ? "" : ", ") + last_;
      if (last_.starts_with("window ")) window_ = std::strtoul(last_.c_str() + 7, nullptr, 10);
      if (last_ == "failed") failed_ = true;
      if (last_ == word) return true;
      if (last_ == "ended") return false;
    }
    if (said_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{said_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::clamp<long long>(left.count(), 0, 200))) > 0) {
      char buffer[256];
      const ssize_t got = read(said_, buffer, sizeof buffer);
      if (got <= 0) return false;  // the source is gone
      pending_.append(buffer, static_cast<std::size_t>(got));
    } else if (left.count() <= 0) {
      return false;
    }
  }
}

bool DragSource::accepted_here() {
  // The target answers each position in its own time. What the source has
  // said so far is read first: its latest answer holds.
  hear("", std::chrono::milliseconds(0));
  return last_ == "accepted" || hear("accepted", kPatience);
}

bool DragSource::stopped_at(const char* stage) const {
  std::fprintf(stderr, "drag source: the drag stopped at %s; the source said: %s\n", stage, heard_.c_str());
  return false;
}

bool DragSource::begin() {
  failed_ = false;
  heard_.clear();
  const int scale = screen_scale();
  const int cx = (x_ + kSize / 2) * scale, cy = (y_ + kSize / 2) * scale;
  // A user brings the source forward before dragging from it: the overlay
  // comes to the front by itself after a drop, or once a tile has finished
  // opening, and may have done so since this source was raised.
  XConnection x;
  const auto raised = [&] {
    XRaiseWindow(x.get(), window_);
    XSync(x.get(), False);
    return on_top_at(x, window_, cx, cy);
  };
  if (!x.get()) return stopped_at("its raise");
  // Pressed in the source and moved past GTK's drag threshold, the drag
  // begins; a user whose drag did not start lets go, brings the source
  // forward again should something have come over it, and presses again.
  for (int press = 1; press <= 3; ++press) {
    if (!wait_until(raised)) return stopped_at("its raise");
    if (!xdotool(to(cx, cy) + " mousedown 1" + to(cx + 10, cy + 10) + to(cx + 30, cy + 30)))
      return stopped_at("the press");
    if (hear("begun", std::chrono::seconds(40))) return true;
    xdotool("mouseup 1");
    std::fprintf(stderr, "drag source: press %d began no drag; %s\n", press, pointer_state(x, window_).c_str());
  }
  return stopped_at("its beginning");
}

bool DragSource::drop_at(int to_x, int to_y, const std::vector<std::pair<int, int>>& via) {
  if (!begin()) return false;
  const int scale = screen_scale();
  std::string steps = to((x_ + kSize / 2) * scale + 40, (y_ + kSize / 2) * scale + 40);
  if (via.empty()) {
    steps += to(to_x - 10, to_y - 10) + " sleep 0.1" + to(to_x, to_y);
  } else {
    for (const auto& [x, y] : via) steps += to(x, y) + " sleep 0.2";
    // The hand homes in with small quick moves, then rests before letting go.
    for (int d = 30; d >= 0; d -= 10) steps += to(to_x - d, to_y - d) + " sleep 0.05";
    steps += " sleep 1.5";
  }
  if (!xdotool(steps)) return stopped_at("the travel");
  // The hand lets go once the answer for where it rests is a yes.
  const bool accepted = accepted_here();
  if (!xdotool("mouseup 1")) return stopped_at("the release");
  if (!accepted) return stopped_at("the target's answer");
  if (!hear("ended", kPatience) || failed_) return stopped_at("the drop");
  return true;
}

bool DragSource::pass_over(int x, int y) {
  if (!begin()) return false;
  const int scale = screen_scale();
  const int cx = (x_ + kSize / 2) * scale, cy = (y_ + kSize / 2) * scale;
  if (!xdotool(to(cx + 40, cy + 40) + to(x - 10, y - 10) + " sleep 0.1" + to(x, y))) return stopped_at("the travel");
  const bool accepted = accepted_here();
  // Let go over the source itself, which takes no drop: the drag fails and
  // is over.
  const bool back = xdotool(to(cx, cy) + " sleep 0.2" + to(cx + 1, cy + 1) + " mouseup 1");
  if (!accepted) return stopped_at("the target's answer");
  if (!back || !hear("ended", kPatience)) return stopped_at("the way back");
  return true;
}

std::string file_uri(const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string out = uri ? uri : "";
  g_free(uri);
  return out;
}

}  // namespace vexa::test_support
