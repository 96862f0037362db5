#pragma once
// One X connection with its own error trap.
//
// Every thread that talks to X opens its own XDisplay (the process calls
// XInitThreads before any of them). A connection is used by one thread at a
// time; only wake() may be called from another thread.
//
// Errors: libmpv replaces Xlib's process-wide error handler, and Xlib's
// default handler ends the process, so each connection intercepts the X
// errors of its own requests itself (XESetWireToError). Errors outside
// checked() are dropped silently; checked() reports the first error caused by
// the requests issued inside it.

#include <chrono>
#include <expected>
#include <memory>
#include <utility>

#include "native_error.h"
#include "window_id.h"

struct _XDisplay;  // Xlib's Display

namespace vexa::x11 {

class XDisplay {
 public:
  // Opens a connection to `name` (nullptr: $DISPLAY).
  // Error: "cannot open X display {name}".
  static std::expected<XDisplay, NativeError> open(const char* name = nullptr);

  XDisplay(XDisplay&&) noexcept;
  XDisplay& operator=(XDisplay&&) noexcept;
  ~XDisplay();  // closes the connection; windows it created go with it

  // The Xlib Display, for code inside src/platform only.
  _XDisplay* get() const;
  WindowId root() const;

  // Runs `issue` (which makes Xlib requests on this connection), waits until
  // the server has processed them, and returns the first X error they caused.
  template <class F>
  std::expected<void, NativeError> checked(F&& issue) {
    begin_trap();
    std::forward<F>(issue)();
    return end_trap();
  }

  // What wait() saw.
  enum class Wake { events, woken, timeout };

  // Flushes the output and waits until events are queued on this connection,
  // wake() is called, or `timeout` passes (negative: no limit). Returns
  // `events` at once when events are already queued.
  Wake wait(std::chrono::milliseconds timeout);

  // Ends the current or next wait() early. Safe from any thread.
  void wake();

 private:
  struct State;
  explicit XDisplay(std::unique_ptr<State> state);
  void begin_trap();
  std::expected<void, NativeError> end_trap();

  std::unique_ptr<State> state_;
};

}  // namespace vexa::x11
