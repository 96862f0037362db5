// The test's own X reading connection survives windows that are gone: the
// program under test creates and destroys windows while a test walks them.
#include <gtest/gtest.h>

// After GoogleTest: Xlib defines macros such as None and Bool.
#include "x_state.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <atomic>
#include <thread>

namespace vexa::test_support {
namespace {

TEST(XState, ReadersOfAWindowThatIsGoneAnswerTheirNothingValue) {
  XConnection x;
  ASSERT_TRUE(x.get());
  Display* d = x.get();
  ::Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(d, gone);
  XSync(d, False);

  EXPECT_TRUE(x.cardinals(gone, "_NET_WM_PID", XA_CARDINAL).empty());
  EXPECT_FALSE(x.has_class(gone, "mpv"));
  EXPECT_EQ(x.input_rectangles(gone), -1);
  EXPECT_EQ(x.attributes(gone).width, 0);
  EXPECT_EQ(x.root_position(gone), (std::pair{0, 0}));
  EXPECT_TRUE(x.children_top_first(gone).empty());
  EXPECT_TRUE(x.grab(gone, 0, 0, 1, 1).values.empty());
  x.request_close(gone);
  XWindowAttributes a;
  EXPECT_FALSE(XGetWindowAttributes(d, gone, &a));  // a raw call fails instead of ending the process
  XSync(d, False);
}

TEST(XState, WalkingTopLevelsWhileAnotherClientDestroysThem) {
  XConnection x;
  ASSERT_TRUE(x.get());
  Display* d = XOpenDisplay(nullptr);
  ASSERT_TRUE(d);
  std::atomic<bool> walking = true;
  std::thread other([d, &walking] {
    // Another client, as the program is: its windows come and go.
    const long pid = getpid();
    for (int i = 0; i < 20000 && walking; ++i) {
      ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
      XStoreName(d, w, "churn");
      XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&pid), 1);
      XMapWindow(d, w);
      XDestroyWindow(d, w);
      XFlush(d);
    }
    XSync(d, False);
  });
  for (int i = 0; i < 300; ++i) {
    (void)x.mapped_windows_of(getpid());
    (void)x.mapped_window_named("churn");
  }
  walking = false;
  other.join();
  XCloseDisplay(d);
  EXPECT_TRUE(x.mapped_windows_of(getpid()).empty());
  EXPECT_EQ(x.mapped_window_named("churn"), 0u);
}

}  // namespace
}  // namespace vexa::test_support
