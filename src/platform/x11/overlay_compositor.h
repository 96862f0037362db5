#pragma once
// The overlay compositor.
//
// X does not blend a child window with alpha over its siblings, so the
// transparent webview over the video surfaces would show black. The overlay
// therefore composites its own children: its direct children are redirected
// off-screen (manual redirection); on damage of a child or a change of the
// children (create, destroy, map, unmap, move, resize, restack) every mapped
// child is painted bottom to top in the X stacking order into an ARGB back
// buffer, which is then copied onto the overlay. ARGB children are blended
// over what lies beneath them, opaque ones replace it; InputOnly children
// are skipped. A child's descendants are drawn into its off-screen pixmap by
// the server, so the webview's native window (a child of the toplevel) with
// its own ARGB children and a window libmpv makes inside a surface show as
// part of their child. (The server does not blend an ARGB window that sits
// inside an opaque one: it shows as if opaque. No such window is made here.)
//
// The compositor works on its own connection and thread.

#include <expected>
#include <memory>

#include "native_error.h"
#include "window_id.h"

namespace vexa::x11 {

class OverlayCompositor {
 public:
  // Opens a connection, redirects the children of `overlay` and starts the
  // painting thread. Errors: "cannot open X display ...", "X extension {}
  // is missing" (Composite 0.2, Damage, RENDER, XFIXES 2), the X error for
  // an `overlay` that does not exist, BadAccess when another client already
  // redirects the overlay's children manually.
  static std::expected<OverlayCompositor, NativeError> start(WindowId overlay);

  OverlayCompositor(OverlayCompositor&&) noexcept;
  OverlayCompositor& operator=(OverlayCompositor&&) noexcept;
  // Stops and joins the thread, ends the redirection (the children are drawn
  // by the server again) and closes the connection.
  ~OverlayCompositor();

  // Repaints that area of the overlay (its pixels) soon, e.g. after
  // something else drew there on the toplevel itself. Safe from any thread.
  void request_repaint(int x, int y, int width, int height);

 private:
  struct Engine;
  explicit OverlayCompositor(std::unique_ptr<Engine> engine);
  std::unique_ptr<Engine> engine_;
};

}  // namespace vexa::x11
