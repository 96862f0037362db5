// The overlay compositor, read back from the overlay's pixels.

// GoogleTest first: Xlib defines macros (None, Bool, Status) that clash with it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/x11/overlay_compositor.h"
#include "wait_until.h"
#include "x_windows.h"

namespace vexa::x11 {
namespace {

using test_support::make_window;
using test_support::wait_until;

constexpr unsigned long red = 0xFFFF0000, green = 0xFF00FF00;
constexpr unsigned long half_blue = 0x80000080;  // 50 % blue, premultiplied
constexpr unsigned long purple = 0xFF7F0080;     // half blue over red

bool running_under_compositing_manager() {
  const char* on = std::getenv("VEXA_X_COMPOSITOR");
  return on && std::strcmp(on, "1") == 0;
}

// Each channel within 2 of the expected value.
bool close_to(unsigned long actual, unsigned long expected) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
    if (std::abs(a - e) > 2) return false;
  }
  return true;
}

class CompositorTest : public ::testing::Test {
 protected:
  XDisplay display = test_support::open_display();
  Display* dpy = display.get();
  // An ARGB toplevel like the overlay, with an opaque red child and a
  // half-transparent blue child above it; they overlap at (60..110, 40..90).
  Window overlay = make_window(dpy, DefaultRootWindow(dpy), 0, 0, 200, 150, 32, 0, true);
  Window red_child = make_window(dpy, overlay, 10, 10, 100, 80, 24, red);
  Window blue_child = make_window(dpy, overlay, 60, 40, 100, 80, 32, half_blue);
  std::optional<OverlayCompositor> compositor;

  void SetUp() override {
    XMapWindow(dpy, red_child);
    XMapWindow(dpy, blue_child);
    XMapWindow(dpy, overlay);
    XSync(dpy, False);
    auto started = OverlayCompositor::start(overlay);
    ASSERT_TRUE(started) << started.error().text;
    compositor.emplace(std::move(*started));
  }
  void TearDown() override {
    compositor.reset();
    XDestroyWindow(dpy, overlay);
    XSync(dpy, False);
  }

  unsigned long pixel(Window window, int x, int y) {
    XImage* image = XGetImage(dpy, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xDEADBEEF;
    unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return value;
  }
  // What the overlay shows at (x, y) becomes `expected` (0xAARRGGBB).
  bool shows(int x, int y, unsigned long expected) {
    return wait_until([&] { return close_to(pixel(overlay, x, y), expected); });
  }
  void fill(Window window, unsigned long colour, int x, int y, int w, int h) {
    GC gc = XCreateGC(dpy, window, 0, nullptr);
    XSetForeground(dpy, gc, colour);
    XFillRectangle(dpy, window, gc, x, y, w, h);
    XFreeGC(dpy, gc);
    XSync(dpy, False);
  }
};

TEST_F(CompositorTest, HalfTransparentChildIsBlendedOverTheOpaqueOne) {
  EXPECT_TRUE(shows(80, 60, purple)) << std::hex << pixel(overlay, 80, 60);
  EXPECT_TRUE(shows(20, 20, red));
  EXPECT_TRUE(shows(150, 110, half_blue));
  EXPECT_TRUE(shows(190, 5, 0x00000000));  // no child: fully transparent
  if (!running_under_compositing_manager()) {
    // Without a compositing manager the screen shows the overlay's colour bits.
    EXPECT_TRUE(wait_until([&] { return close_to(pixel(DefaultRootWindow(dpy), 80, 60) | 0xFF000000, purple); }));
  }
}

TEST_F(CompositorTest, StackingOrderDecidesWhatIsSeen) {
  ASSERT_TRUE(shows(80, 60, purple));
  XRaiseWindow(dpy, red_child);
  XSync(dpy, False);
  EXPECT_TRUE(shows(80, 60, red));
  XRaiseWindow(dpy, blue_child);
  XSync(dpy, False);
  EXPECT_TRUE(shows(80, 60, purple));
  // An InputOnly window (GDK makes one) on top draws nothing.
  XSetWindowAttributes none{};
  Window input_only = XCreateWindow(dpy, overlay, 0, 0, 200, 150, 0, 0, InputOnly, CopyFromParent, 0, &none);
  XMapWindow(dpy, input_only);
  XLowerWindow(dpy, blue_child);
  XSync(dpy, False);
  EXPECT_TRUE(shows(80, 60, red));
  EXPECT_TRUE(shows(150, 110, half_blue));
}

TEST_F(CompositorTest, UnmappedChildrenDisappearAndComeBack) {
  ASSERT_TRUE(shows(80, 60, purple));
  XUnmapWindow(dpy, blue_child);
  XSync(dpy, False);
  EXPECT_TRUE(shows(80, 60, red));
  EXPECT_TRUE(shows(150, 110, 0x00000000));
  XMapWindow(dpy, blue_child);
  XSync(dpy, False);
  EXPECT_TRUE(shows(80, 60, purple));
  EXPECT_TRUE(shows(150, 110, half_blue));
}

TEST_F(CompositorTest, DrawingAndResizingShowUp) {
  ASSERT_TRUE(shows(20, 20, red));
  fill(red_child, green, 0, 0, 20, 20);  // child (0,0) is overlay (10,10)
  EXPECT_TRUE(shows(15, 15, green));
  EXPECT_TRUE(shows(35, 35, red));

  XMoveResizeWindow(dpy, red_child, 0, 0, 200, 150);  // a new pixmap: bound again
  XSync(dpy, False);
  fill(red_child, green, 150, 5, 40, 20);
  EXPECT_TRUE(shows(170, 10, green));
  EXPECT_TRUE(shows(190, 140, red));
}

TEST_F(CompositorTest, DescendantsOfAChildAreDrawnAsPartOfIt) {
  // libmpv makes its own window inside a surface (opaque in opaque); GDK
  // gives the webview's native window children of its own (ARGB in ARGB),
  // whose pixels are blended with what lies beneath the webview.
  Window opaque = make_window(dpy, red_child, 0, 0, 20, 20, 24, green);
  Window translucent = make_window(dpy, blue_child, 0, 0, 20, 20, 32, 0x80008000);
  XMapWindow(dpy, opaque);
  XMapWindow(dpy, translucent);
  XSync(dpy, False);
  EXPECT_TRUE(shows(15, 15, green));
  EXPECT_TRUE(shows(65, 45, 0xFF7F8000));  // half green over red
  fill(opaque, red, 0, 0, 10, 10);         // damage inside a grandchild
  EXPECT_TRUE(shows(12, 12, red));
  EXPECT_TRUE(shows(25, 25, green) || shows(25, 25, red));
}

TEST_F(CompositorTest, ChildrenMadeAfterTheStartAreComposited) {
  Window late = make_window(dpy, overlay, 150, 0, 40, 30, 24, green);
  XMapWindow(dpy, late);
  XSync(dpy, False);
  EXPECT_TRUE(shows(170, 10, green));
}

TEST_F(CompositorTest, ChildDestroyedWhileCompositedLeavesTheRestWorking) {
  ASSERT_TRUE(shows(150, 110, half_blue));
  fill(blue_child, 0xFF0000FF, 0, 0, 100, 80);  // damage still pending when it goes
  XDestroyWindow(dpy, blue_child);
  XSync(dpy, False);
  EXPECT_TRUE(shows(150, 110, 0x00000000));
  EXPECT_TRUE(shows(80, 60, red));
  fill(red_child, green, 0, 0, 20, 20);
  EXPECT_TRUE(shows(15, 15, green));
}

TEST_F(CompositorTest, StoppingReleasesTheRedirection) {
  ASSERT_TRUE(shows(80, 60, purple));
  auto second = OverlayCompositor::start(overlay);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().text, "BadAccess (attempt to access private resource denied) (0x0000000A)");
  compositor.reset();
  auto again = OverlayCompositor::start(overlay);
  ASSERT_TRUE(again) << again.error().text;
  compositor.emplace(std::move(*again));
  EXPECT_TRUE(shows(80, 60, purple));
}

// What the user sees, under a compositing manager: where the overlay is
// transparent, the windows beneath it and the desktop's wallpaper, following
// every change in the overlay and beneath it.
TEST_F(CompositorTest, ScreenShowsWhatLiesBeneathTheTransparentParts) {
  if (!running_under_compositing_manager()) GTEST_SKIP() << "needs a compositing manager";
  Window root = DefaultRootWindow(dpy);
  // A wallpaper as desktops set it: a pixmap kept in _XROOTPMAP_ID, which
  // compositing managers paint beneath all windows.
  constexpr unsigned long wallpaper = 0xFF203040, yellow = 0xFFFFFF00;
  Pixmap tile = XCreatePixmap(dpy, root, 8, 8, DefaultDepth(dpy, DefaultScreen(dpy)));
  fill(tile, wallpaper, 0, 0, 8, 8);
  Atom root_pixmap = XInternAtom(dpy, "_XROOTPMAP_ID", False);
  XChangeProperty(dpy, root, root_pixmap, XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&tile), 1);
  XSetWindowBackgroundPixmap(dpy, root, tile);
  XClearWindow(dpy, root);
  // Another program's window beneath the overlay's right half.
  Window beneath = make_window(dpy, root, 100, 0, 100, 150, 24, green, true);
  XMapWindow(dpy, beneath);
  XLowerWindow(dpy, beneath);
  XSync(dpy, False);
  auto screen_shows = [&](int x, int y, unsigned long expected) {
    return wait_until([&] { return close_to(pixel(root, x, y) | 0xFF000000, expected); });
  };

  EXPECT_TRUE(screen_shows(20, 20, red));
  EXPECT_TRUE(screen_shows(190, 5, green));
  EXPECT_TRUE(screen_shows(5, 140, wallpaper));
  XUnmapWindow(dpy, red_child);  // the overlay turns transparent there
  XSync(dpy, False);
  EXPECT_TRUE(screen_shows(20, 20, wallpaper)) << std::hex << pixel(root, 20, 20);
  fill(beneath, yellow, 0, 0, 100, 150);
  EXPECT_TRUE(screen_shows(190, 5, yellow)) << std::hex << pixel(root, 190, 5);
  XUnmapWindow(dpy, beneath);  // the window beneath closes
  XSync(dpy, False);
  EXPECT_TRUE(screen_shows(190, 5, wallpaper)) << std::hex << pixel(root, 190, 5);
  fill(blue_child, 0x00000000, 0, 0, 100, 80);  // a translucent child turns fully transparent
  EXPECT_TRUE(screen_shows(150, 110, wallpaper)) << std::hex << pixel(root, 150, 110);

  XDeleteProperty(dpy, root, root_pixmap);
  XDestroyWindow(dpy, beneath);
  XFreePixmap(dpy, tile);
  XSync(dpy, False);
}

TEST(CompositorStart, MissingOverlayIsAnError) {
  auto started = OverlayCompositor::start(0x7fffffff);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().text, "BadWindow (invalid Window parameter) (0x00000003)");
}

}  // namespace
}  // namespace vexa::x11
