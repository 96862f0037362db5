// Compositing a transparent window's own children, so that its transparent
// webview is blended over the native windows beneath it (X does not blend a
// child window with its siblings). See x11/overlay_compositor.hpp.
#pragma once

#include "window.h"

#include <expected>
#include <string>

namespace vexa::platform {

// Arranges for an OverlayCompositor on `window`'s toplevel X window: started
// as soon as the toplevel is viewable (at once when it already is, else when
// it is next mapped), kept while the window lives and stopped when its native
// window goes. Each GTK paint of the toplevel itself is followed by a full
// repaint, since GTK draws over the composited picture. A second call on the
// same window does nothing. A compositor that cannot be started once the
// window is mapped writes one line, "overlay compositor failed: {}", to
// standard error; the window then shows its children as the server draws them.
// Main thread. Errors: the window is closed; its native window is unknown.
std::expected<void, std::string> composite_children_when_viewable(const Window& window);

}  // namespace vexa::platform
