/*
 * Opens an X connection, catches the errors of its requests and lets a thread sleep until X events
 * or a wake-up arrive. open() enters the connection's Trap in a table keyed by Display*, then
 * installs on_wire_error, which looks the Trap up when Xlib reads an error. begin_trap() arms it,
 * the caller issues requests, and end_trap() syncs so that their errors are in before it takes the
 * result. wait() sleeps on the X socket and on an eventfd that wake() writes to.
 */
#include "x_display.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

// From <X11/Xlibint.h>, which does not compile as C++: the per-connection hook
// that Xlib consults before the process-wide error handler.
extern "C" {
using XWireToErrorProc = Bool (*)(Display*, XErrorEvent*, xError*);
extern XWireToErrorProc XESetWireToError(Display*, int, XWireToErrorProc);
}

namespace vexa::x11 {
namespace {

struct TrappedError {
  unsigned char code = 0;
};

// What the hook records for one connection. The hook runs inside Xlib with
// the display locked, so it must not call Xlib; it only stores the code.
struct Trap {
  std::mutex mutex;
  bool armed = false;
  unsigned long first_serial = 0;
  std::optional<TrappedError> first;
  // Indexed by error code and filled once, in open(); entry 0 stays null.
  XWireToErrorProc previous[256] = {};
};

std::mutex traps_mutex;
std::unordered_map<Display*, Trap*> traps;

Bool on_wire_error(Display* display, XErrorEvent* event, xError* wire) {
  Trap* trap = nullptr;
  {
    std::lock_guard lock(traps_mutex);
    auto it = traps.find(display);
    if (it != traps.end()) trap = it->second;
  }
  // True lets Xlib go on to the process-wide handler.
  if (!trap) return True;
  // A converter installed before ours may fill in extension details.
  if (auto previous = trap->previous[wire->errorCode]) previous(display, event, wire);
  std::lock_guard lock(trap->mutex);
  // Errors of requests sent before begin_trap() can still arrive while armed: with first_serial
  // 42, one for request 41 is swallowed but not recorded.
  if (trap->armed && !trap->first && event->serial >= trap->first_serial) trap->first = TrappedError{wire->errorCode};
  return False;  // handled: the process-wide handler is not called
}

}  // namespace

struct XDisplay::State {
  Display* display = nullptr;
  int wake_fd = -1;
  Trap trap;

  ~State() {
    if (display) {
      {
        // Erased while the Display still exists: once it is freed, a new connection may get the
        // same address, and a later erase would remove that one's entry.
        std::lock_guard lock(traps_mutex);
        traps.erase(display);
      }
      XCloseDisplay(display);
    }
    if (wake_fd >= 0) close(wake_fd);
  }
};

std::expected<XDisplay, NativeError> XDisplay::open(const char* name) {
  auto state = std::make_unique<State>();
  state->display = XOpenDisplay(name);
  if (!state->display) {
    const char* shown = name ? name : XDisplayName(nullptr);
    return std::unexpected(NativeError{std::string("cannot open X display ") + (shown ? shown : "")});
  }
  state->wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (state->wake_fd < 0)
    return std::unexpected(NativeError{"cannot create wake-up descriptor (os error " + std::to_string(errno) + ")"});
  {
    std::lock_guard lock(traps_mutex);
    // The raw pointer stays valid when the XDisplay is moved, because State lives on the heap. It
    // is entered before the hooks go in, so they find it from the first error on.
    traps[state->display] = &state->trap;
  }
  for (int code = 1; code < 256; ++code)
    state->trap.previous[code] = XESetWireToError(state->display, code, on_wire_error);
  return XDisplay(std::move(state));
}

XDisplay::XDisplay(std::unique_ptr<State> state) : state_(std::move(state)) {}
XDisplay::XDisplay(XDisplay&&) noexcept = default;
XDisplay& XDisplay::operator=(XDisplay&&) noexcept = default;
XDisplay::~XDisplay() = default;

_XDisplay* XDisplay::get() const { return state_->display; }

WindowId XDisplay::root() const { return DefaultRootWindow(state_->display); }

// Traps do not nest: a second call drops the recorded error and moves the starting serial.
void XDisplay::begin_trap() {
  std::lock_guard lock(state_->trap.mutex);
  state_->trap.armed = true;
  state_->trap.first.reset();
  state_->trap.first_serial = NextRequest(state_->display);
}

std::expected<void, NativeError> XDisplay::end_trap() {
  // Runs without the trap's mutex, which on_wire_error locks on this same thread when the sync
  // reads an error. False keeps the queued events.
  XSync(state_->display, False);
  std::optional<TrappedError> error;
  {
    std::lock_guard lock(state_->trap.mutex);
    state_->trap.armed = false;
    error = std::exchange(state_->trap.first, std::nullopt);
  }
  if (!error) return {};
  char text[256] = {};
  XGetErrorText(state_->display, error->code, text, sizeof text);
  return std::unexpected(NativeError::from_x_error(text, error->code));
}

XDisplay::Wake XDisplay::wait(std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  Display* display = state_->display;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Checked before each poll(): events Xlib has already read into its queue no longer make the
    // socket readable.
    if (XPending(display) > 0) return Wake::events;  // also flushes
    int wait_ms = -1;
    if (timeout.count() >= 0) {
      // Rounded up, so 0.4 ms left becomes a 1 ms poll and not an early timeout.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return Wake::timeout;
      wait_ms = static_cast<int>(std::min<long long>(left, 1 << 30));
    }
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {state_->wake_fd, POLLIN, 0}};
    // After EINTR both revents are still zero, so the loop works out the time left and polls
    // again.
    if (poll(fds, 2, wait_ms) < 0 && errno != EINTR) return Wake::timeout;
    if (fds[1].revents & POLLIN) {
      eventfd_t drained;
      // Reading resets the counter, so several wake() calls made before this point end a single
      // wait().
      eventfd_read(state_->wake_fd, &drained);
      return Wake::woken;
    }
    // The socket may have carried only replies or errors: look again.
  }
}

void XDisplay::wake() { eventfd_write(state_->wake_fd, 1); }

}  // namespace vexa::x11
