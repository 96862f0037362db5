/*
 * Runs one player process in a runtime folder and lets a test steer and inspect it from outside.
 * The constructor forks and execs the program with its standard error on a pipe; property reads,
 * writes and commands then travel over the IPC socket in that folder. Window queries use a
 * separate X connection, opened by the first call to window(), which caches the id it finds; the
 * other window readers go through it and answer empty, zero or false without one. The exit status
 * is cached too, and tells the destructor whether a child is left to kill and reap.
 */
#include "solo_process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace solo_test {
namespace fs = std::filesystem;

namespace {

void set_or_unset(std::vector<std::string>& env, const std::string& change) {
  const std::string name = change.substr(0, change.find('='));
  std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
  // A bare "A" is as long as its name, so it just removes the variable; "A=" is one longer and
  // sets it to an empty value.
  if (change.size() > name.size()) env.push_back(change);
}

std::vector<std::string> environment_with(const fs::path& runtime_dir, const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "VEXA_SOLO_", 10) != 0) env.emplace_back(*e);
  }
  set_or_unset(env, "XDG_RUNTIME_DIR=" + runtime_dir.string());
  set_or_unset(env, "VEXA_SOLO_IPC=" + (runtime_dir / "ipc.sock").string());
  // Applied last, so a test can override or unset even the two variables set above.
  for (const std::string& change : changes) set_or_unset(env, change);
  return env;
}

// The list points into `texts`, which must stay alive and unchanged until execve; the closing null
// is how execve finds the end.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  for (auto& t : texts) list.push_back(t.data());
  list.push_back(nullptr);
  return list;
}

std::optional<unsigned long> window_pid(Display* d, Window w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::optional<unsigned long> pid;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data && count == 1)
    pid = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return pid;
}

// Depth first, because a window manager may have put the player's window inside a frame. Both the
// process id and the class must match.
Window find_window(Display* d, Window parent, pid_t pid) {
  Window root, up, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, parent, &root, &up, &children, &n)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    XClassHint hint{};
    if (window_pid(d, children[i]) == static_cast<unsigned long>(pid) && XGetClassHint(d, children[i], &hint)) {
      if (hint.res_class && std::strcmp(hint.res_class, "mpv") == 0) found = children[i];
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
    if (!found) found = find_window(d, children[i], pid);
  }
  if (children) XFree(children);
  return found;
}

// Xlib's default handler ends the process on an error, and a window can vanish between being
// listed and being queried.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

uid_t player_uid(const StartOptions& options) { return options.as_nobody && geteuid() == 0 ? 65534 : geteuid(); }

SoloProcess::SoloProcess(StartOptions options) : runtime_dir_(std::move(options.runtime_dir)) {
  if (runtime_dir_.empty()) {
    std::string templ = "/tmp/vexa-solo-test-XXXXXX";
    // mkdtemp fills in the X's in place, so it needs a writable buffer.
    runtime_dir_ = mkdtemp(templ.data());
    own_runtime_dir_ = true;
  }
  const bool drop = player_uid(options) != geteuid();
  // mkdtemp's folder is open to its owner alone; the player could not create its socket there
  // after giving up root.
  if (drop) chown(runtime_dir_.c_str(), 65534, 65534);
  std::vector<std::string> argv{VEXA_SOLO_PROGRAM, "--solo"};
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  std::vector<std::string> env = environment_with(runtime_dir_, options.env);
  // Built before the fork, since allocating in the child of a threaded process can deadlock.
  auto argv_p = pointers(argv);
  auto env_p = pointers(env);
  int err[2];
  // Both ends close at exec, but the copy dup2 puts on descriptor 2 does not inherit the flag and
  // stays open.
  if (pipe2(err, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(err[1], 2);
    // Group first: once setuid has given up root, setgid would be refused.
    if (drop && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    execve(argv_p[0], argv_p.data(), env_p.data());
    _exit(127);
  }
  // While the parent held a write end, reading the pipe would never reach its end.
  close(err[1]);
  stderr_fd_ = err[0];
}

SoloProcess::~SoloProcess() {
  // A reaped pid may belong to another process by now, so it must not be signalled.
  if (pid_ > 0 && !exit_status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (stderr_fd_ >= 0) close(stderr_fd_);
  if (display_) XCloseDisplay(display_);
  if (own_runtime_dir_) {
    std::error_code ec;
    fs::remove_all(runtime_dir_, ec);
  }
}

bool SoloProcess::connect_ipc() { return ipc_.connect((runtime_dir_ / "ipc.sock").string()); }

nlohmann::json SoloProcess::get(const std::string& property) { return ipc_.get(property); }

bool SoloProcess::set(const std::string& property, const nlohmann::json& value) { return ipc_.set(property, value); }

bool SoloProcess::command(const std::vector<nlohmann::json>& argv) { return ipc_.command(argv); }

bool SoloProcess::script_binds(const std::string& mpv_key) {
  const auto bindings = get("input-bindings");
  if (!bindings.is_array()) return false;
  for (const auto& b : bindings)
    if (b.value("key", "") == mpv_key && b.contains("owner")) return true;
  return false;
}

unsigned long SoloProcess::window() {
  if (window_) return window_;
  if (!display_) {
    XSetErrorHandler(ignore_x_error);
    display_ = XOpenDisplay(nullptr);
    if (!display_) return 0;
    // Client messages to the root window reach every client that listens.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  }
  // libmpv names its window before it maps it; focus and keys sent to a
  // window not yet viewable are refused or go elsewhere.
  vexa::test_support::wait_until([&] {
    const Window found = find_window(display_, DefaultRootWindow(display_), pid_);
    XWindowAttributes attrs{};
    if (found && XGetWindowAttributes(display_, found, &attrs) && attrs.map_state == IsViewable) window_ = found;
    return window_ != 0;
  });
  return window_;
}

std::string SoloProcess::window_title() {
  if (!window()) return {};
  XTextProperty text{};
  std::string title;
  if (XGetTextProperty(display_, window_, &text, XInternAtom(display_, "_NET_WM_NAME", False)) && text.value) {
    title.assign(reinterpret_cast<char*>(text.value), text.nitems);
    XFree(text.value);
  }
  return title;
}

std::optional<std::pair<unsigned long, unsigned long>> SoloProcess::window_icon_size() {
  if (!window()) return std::nullopt;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::optional<std::pair<unsigned long, unsigned long>> size;
  if (XGetWindowProperty(display_, window_, XInternAtom(display_, "_NET_WM_ICON", False), 0, 1 << 20, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && count >= 2) {
    auto* longs = reinterpret_cast<unsigned long*>(data);
    // One image is width, height, then a value per pixel: 64 x 64 needs 2 + 4096 = 4098. A
    // property with further images or a cut-off one gives no size.
    if (count == 2 + longs[0] * longs[1]) size = std::pair{longs[0], longs[1]};
  }
  if (data) XFree(data);
  return size;
}

std::array<int, 4> SoloProcess::window_geometry() {
  XWindowAttributes attrs{};
  Window child;
  int x = 0, y = 0;
  if (!window() || !XGetWindowAttributes(display_, window_, &attrs)) return {};
  // The attributes' x and y are relative to the parent, which may be a manager's frame;
  // translating the corner gives the place on the screen.
  XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attrs.width, attrs.height};
}

bool SoloProcess::has_video_shape() {
  const auto vw = get("dwidth"), vh = get("dheight");
  if (!vw.is_number_integer() || !vh.is_number_integer()) return false;
  const auto dim = get("osd-dimensions");
  const auto g = window_geometry();
  const long long w = vw, h = vh;
  // Cross-multiplied to avoid rounding: the height may be one pixel off the exact shape. For 1920
  // x 1080 video in a window 1000 wide, 563 passes (difference 960) and 564 fails (2880).
  return dim.is_object() && g[2] == dim["w"] && g[3] == dim["h"] && std::llabs(g[2] * h - g[3] * w) <= w;
}

int SoloProcess::window_move_requests() {
  if (!window()) return 0;
  const Atom moveresize = XInternAtom(display_, "_NET_WM_MOVERESIZE", False);
  // Brings in what the server has already sent, so the loop below can drain it without blocking.
  // Events are consumed, hence the running total kept across calls.
  XSync(display_, False);
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == ClientMessage && event.xclient.message_type == moveresize) ++move_requests_;
  }
  return move_requests_;
}

// Calls `visit` with each pixel (x, y, 0xRRGGBB) of the window's rows from
// `top` to `bottom` (fractions of its height).
template <class F>
void SoloProcess::each_pixel(double top, double bottom, F visit) {
  if (!window()) return;
  XWindowAttributes attrs{};
  if (!XGetWindowAttributes(display_, window_, &attrs)) return;
  const int first = static_cast<int>(top * attrs.height);
  // The bottom row is excluded: 0.25 to 0.5 of 480 rows reads 120 to 239, so adjoining bands share
  // no row.
  const int rows = static_cast<int>(bottom * attrs.height) - first;
  if (rows <= 0) return;
  XImage* image = XGetImage(display_, window_, 0, first, attrs.width, rows, AllPlanes, ZPixmap);
  if (!image) return;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < attrs.width; ++x) visit(x, first + y, XGetPixel(image, x, y) & 0xffffff);
  XDestroyImage(image);
}

int SoloProcess::pixels_near(unsigned long rgb, int tolerance, double top, double bottom) {
  int count = 0;
  each_pixel(top, bottom, [&](int, int, unsigned long p) {
    bool near = true;
    // The comparison is strict: tolerance 24 around 20 accepts 0 to 43, and tolerance 0 matches
    // nothing.
    for (int shift : {16, 8, 0})
      near = near && std::abs(static_cast<int>(p >> shift & 0xff) - static_cast<int>(rgb >> shift & 0xff)) < tolerance;
    count += near;
  });
  return count;
}

std::optional<std::array<int, 4>> SoloProcess::drawn_box(double top, double bottom) {
  std::optional<std::array<int, 4>> box;
  each_pixel(top, bottom, [&](int x, int y, unsigned long p) {
    if ((p >> 16 & 0xff) < 48 && (p >> 8 & 0xff) < 48 && (p & 0xff) < 48) return;
    // Right and bottom lie one past the pixel, so a lone pixel at (5, 7) gives {5, 7, 6, 8}.
    if (!box) box = std::array{x, y, x + 1, y + 1};
    auto& b = *box;
    b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x + 1), std::max(b[3], y + 1)};
  });
  return box;
}

int SoloProcess::wait_exit() {
  if (exit_status_) return *exit_status_;
  int status = 0;
  const bool ended = vexa::test_support::wait_until([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
  // A timeout is not cached, so a later call can wait again.
  if (!ended) return -1;
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return *exit_status_;
}

std::string SoloProcess::stderr_text() {
  std::string text;
  char buffer[4096];
  // Blocks until every write end is closed, and drains the pipe: a second call returns nothing
  // more.
  for (ssize_t n; (n = read(stderr_fd_, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

}  // namespace solo_test
