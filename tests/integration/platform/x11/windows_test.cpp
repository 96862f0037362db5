// Native window operations against a real X server.

// GoogleTest first: Xlib defines macros (None, Bool, Status) that clash with it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/x11/child_surface.h"
#include "platform/x11/foreground.h"
#include "platform/x11/input_shape.h"
#include "platform/x11/monotonic_sleep.h"
#include "platform/x11/pointer.h"
#include "platform/x11/window_control.h"
#include "platform/x11/window_tree.h"
#include "wait_until.h"
#include "x_windows.h"

namespace vexa::x11 {
namespace {

using test_support::make_window;

// XQueryTree lists siblings from bottom to top. Its status is not looked at: the null and zero
// initialisers make a failed query, like a window without children, come out as an empty vector.
std::vector<Window> query_children(Display* dpy, Window parent) {  // bottom first
  Window root, up, *list = nullptr;
  unsigned n = 0;
  XQueryTree(dpy, parent, &root, &up, &list, &n);
  std::vector<Window> out(list, list + n);
  if (list) XFree(list);
  return out;
}

// The server knows the window (the display's trap drops the BadWindow of one
// that is gone).
bool exists(Display* dpy, Window w) {
  XWindowAttributes wa;
  return XGetWindowAttributes(dpy, w, &wa) != 0;
}

// WM_CLASS holds two strings, instance then class. The instance is the fixed "test", so a reader
// that picked the first string would not return cls. Xlib's struct wants mutable pointers, hence
// the casts.
void set_class(Display* dpy, Window w, const char* cls) {
  XClassHint hint{const_cast<char*>("test"), const_cast<char*>(cls)};
  XSetClassHint(dpy, w, &hint);
}

// Atomic because Xlib runs an error handler on whichever thread happens to read the error from the
// connection.
std::atomic<int> global_handler_calls{0};
// Returns to the caller, where Xlib's default handler would end the process, so a stray error
// shows up as a count and a failed expectation.
int count_global_error(Display*, XErrorEvent*) {
  ++global_handler_calls;
  return 0;
}

// Gives each test its own connection and an unmapped 400x300 parent. The members initialise in
// declaration order, and each needs the one before it. TearDown destroys the parent, and the
// server destroys its remaining subwindows with it, while the connection is still open.
class WindowsTest : public ::testing::Test {
 protected:
  XDisplay display = test_support::open_display();
  Display* dpy = display.get();
  Window parent = make_window(dpy, DefaultRootWindow(dpy), 0, 0, 400, 300);
  void TearDown() override {
    XDestroyWindow(dpy, parent);
    XSync(dpy, False);
  }
};

// A new X window goes on top of its siblings, so creating a, b, c gives that order from the bottom
// and child_windows must return it reversed. b1 sits inside b and must not be listed.
TEST_F(WindowsTest, ChildrenComeTopFirstWithoutTheirSubtreesAndClassesReadBack) {
  Window a = make_window(dpy, parent, 0, 0, 10, 10);
  Window b = make_window(dpy, parent, 0, 0, 10, 10);
  Window c = make_window(dpy, parent, 0, 0, 10, 10);
  Window b1 = make_window(dpy, b, 0, 0, 5, 5);
  set_class(dpy, a, "Alpha");
  set_class(dpy, b1, child_surface_class);
  XSync(dpy, False);
  // Checks the starting stack through plain Xlib, so a failure below points at child_windows and
  // not at the setup.
  ASSERT_EQ(query_children(dpy, parent), (std::vector<Window>{a, b, c}));

  auto children = child_windows(display, parent);
  ASSERT_TRUE(children);
  EXPECT_EQ(*children, (std::vector<WindowId>{c, b, a}));

  EXPECT_EQ(window_class_name(display, a).value(), "Alpha");
  EXPECT_EQ(window_class_name(display, b1).value(), "VexaPlayerQZVChildSurface");
  // c never had a class set: that reads back as an empty string, not as an error.
  EXPECT_EQ(window_class_name(display, c).value(), "");
}

// The steps build on each other and must run in this order. From {a, b, c}, lowering c gives {c,
// a, b}. Lowering b and then a gives {a, b, c}; raising c and then b gives {a, c, b}. Raising in
// the opposite order would leave c on top, so the last expectation also fixes the order within the
// raise list.
TEST_F(WindowsTest, LowerAndLowerThenRaiseMatchTheServerStack) {
  Window a = make_window(dpy, parent, 0, 0, 10, 10);
  Window b = make_window(dpy, parent, 0, 0, 10, 10);
  Window c = make_window(dpy, parent, 0, 0, 10, 10);
  struct Step {
    std::function<std::expected<void, NativeError>()> op;
    std::vector<Window> bottom_first;
  };
  const std::vector<Step> steps = {
      {[&] { return lower_window(display, c); }, {c, a, b}},
      {[&] {
         return lower_then_raise(display, std::vector<WindowId>{b, a}, std::vector<WindowId>{c, b});
       },
       {a, c, b}},
  };
  for (const auto& step : steps) {
    ASSERT_TRUE(step.op());
    EXPECT_EQ(query_children(dpy, parent), step.bottom_first);
  }
}

TEST_F(WindowsTest, ChildSurfaceIsCreatedUnmappedWithClassAndNameAndGoesWithItsHandle) {
  // A window is IsViewable only when all its ancestors are mapped too; without this the shown
  // surface would report IsUnviewable below.
  XMapWindow(dpy, parent);
  auto surface =
      create_child_surface(display, parent, {10, 20, 320, 180}, child_surface_class, "vexaplayerqzv-child-0");
  ASSERT_TRUE(surface) << surface.error().text;
  // Copied out now because the id is still needed after reset() has emptied the handle, to ask the
  // server whether the window is gone.
  const WindowId id = surface->id();
  XWindowAttributes wa;
  ASSERT_TRUE(XGetWindowAttributes(dpy, id, &wa));
  EXPECT_EQ(wa.map_state, IsUnmapped);
  EXPECT_EQ(wa.depth, 24);
  EXPECT_EQ(std::tuple(wa.x, wa.y, wa.width, wa.height), std::tuple(10, 20, 320, 180));
  // Xlib allocates the returned string, so it has to go back through XFree.
  char* name = nullptr;
  ASSERT_TRUE(XFetchName(dpy, id, &name));
  EXPECT_STREQ(name, "vexaplayerqzv-child-0");
  XFree(name);
  EXPECT_EQ(window_class_name(display, id).value(), "VexaPlayerQZVChildSurface");

  ASSERT_TRUE(lower_window(display, id));
  ASSERT_TRUE(show_window(display, id));
  // Fetches the attributes anew, since wa is a snapshot and does not follow the window.
  XGetWindowAttributes(dpy, id, &wa);
  EXPECT_EQ(wa.map_state, IsViewable);
  ASSERT_TRUE(move_resize_window(display, id, 5, 6, 7, 8));
  XGetWindowAttributes(dpy, id, &wa);
  EXPECT_EQ(std::tuple(wa.x, wa.y, wa.width, wa.height), std::tuple(5, 6, 7, 8));

  EXPECT_TRUE(exists(dpy, id));
  // Destroys the window on the server and leaves the handle false. The second reset() below must
  // find nothing to destroy.
  surface->reset();
  EXPECT_FALSE(*surface);
  EXPECT_FALSE(exists(dpy, id));
  surface->reset();  // nothing left to do

  {
    // Ownership follows the move: the window lives on under `moved`, and the emptied handle in
    // `scoped` must not destroy it again. The count of 1 also shows that the first surface has
    // left the tree. At the closing brace the window goes with its owner.
    auto scoped = create_child_surface(display, parent, {0, 0, 10, 10}, child_surface_class, "n");
    ASSERT_TRUE(scoped);
    ChildSurface moved = std::move(*scoped);
    EXPECT_TRUE(exists(dpy, moved.id()));
    EXPECT_EQ(query_children(dpy, parent).size(), 1u);
  }
  EXPECT_TRUE(query_children(dpy, parent).empty());

  // X resource ids use only the low 29 bits, so this value cannot name a window. Creation must
  // hand back the server's error and no handle.
  auto orphan = create_child_surface(display, 0x7fffffff, {0, 0, 10, 10}, child_surface_class, "n");
  ASSERT_FALSE(orphan);
  EXPECT_EQ(orphan.error().text, "BadWindow (invalid Window parameter) (0x00000003)");
}

// The X protocol carries positions as signed and sizes as unsigned 16-bit numbers. Cut to 16 bits,
// 70000 would become 4464, -70000 would become -4464 and 100000 would become 34464. The expected
// values are the nearest limits instead, with 32767 as the upper limit for sizes as well. A size
// of 0 becomes 1, because X rejects empty windows with BadValue.
TEST_F(WindowsTest, OutOfRangeGeometryIsClampedInsteadOfWrapped) {
  Window w = make_window(dpy, parent, 0, 0, 10, 10);
  ASSERT_TRUE(move_resize_window(display, w, 70000, -70000, 0, 100000));
  XWindowAttributes wa;
  XGetWindowAttributes(dpy, w, &wa);
  EXPECT_EQ(std::tuple(wa.x, wa.y, wa.width, wa.height), std::tuple(32767, -32768, 1, 32767));
}

TEST_F(WindowsTest, InputTransparencyIsAnEmptyInputShape) {
  Window child = make_window(dpy, parent, 0, 0, 50, 40);
  // Going through on and off twice shows that switching off restores the window and that the pair
  // can be repeated.
  for (bool on : {true, false, true, false}) {
    ASSERT_TRUE(set_input_transparent(display, std::vector<WindowId>{child, parent}, on));
    for (Window w : {child, parent}) {  // a child surface and a toplevel alike
      // Neither accepted count is -1, so a call that leaves the variable untouched cannot pass for
      // an empty shape.
      int count = -1, ordering = 0;
      XRectangle* rects = XShapeGetRectangles(dpy, w, ShapeInput, &count, &ordering);
      // A window without a special input shape reports one rectangle covering it; a transparent
      // one reports none, so pointer input passes through it.
      EXPECT_EQ(count, on ? 0 : 1);
      if (rects) XFree(rects);
    }
  }
}

TEST_F(WindowsTest, OperationsOnAMissingWindowReportTheXErrorAndSpareTheProcessHandler) {
  // Yields an id that is well formed but names no window any more. The XSync makes sure the server
  // has carried out the destruction before the operations run.
  Window gone = make_window(dpy, parent, 0, 0, 10, 10);
  XDestroyWindow(dpy, gone);
  XSync(dpy, False);
  global_handler_calls = 0;
  // Installed after the fixture has opened its display, so an error that an operation let through
  // to the process-wide handler would raise the count.
  XErrorHandler previous = XSetErrorHandler(count_global_error);

  const std::string bad_window = "BadWindow (invalid Window parameter) (0x00000003)";
  // Requests that accept pixmaps as well as windows, such as GetGeometry, answer with BadDrawable,
  // which is why the geometry case expects a different text.
  const std::string bad_drawable = "BadDrawable (invalid Pixmap or Window parameter) (0x00000009)";
  struct Case {
    const char* what;
    std::function<std::optional<NativeError>()> run;
    std::string text;
  };
  // Generic because the operations return std::expected with different value types; it reduces
  // them to the error alone. A success becomes nullopt, which then fails the ASSERT_TRUE in the
  // loop.
  auto error_of = [](auto result) -> std::optional<NativeError> {
    if (result) return std::nullopt;
    return result.error();
  };
  const std::vector<Case> cases = {
      {"lower", [&] { return error_of(lower_window(display, gone)); }, bad_window},
      {"move", [&] { return error_of(move_resize_window(display, gone, 0, 0, 5, 5)); }, bad_window},
      {"show", [&] { return error_of(show_window(display, gone)); }, bad_window},
      {"lower and raise", [&] { return error_of(lower_then_raise(display, std::vector<WindowId>{gone}, {})); },
       bad_window},
      {"hide all", [&] { return error_of(hide_windows(display, std::vector<WindowId>{gone}, true)); }, bad_window},
      {"shape all", [&] { return error_of(set_input_transparent(display, std::vector<WindowId>{gone}, true)); },
       bad_window},
      {"class", [&] { return error_of(window_class_name(display, gone)); }, bad_window},
      {"tree", [&] { return error_of(child_windows(display, gone)); }, bad_window},
      {"pid", [&] { return error_of(window_pid(display, gone)); }, bad_window},
      {"translate",
       [&] {
         return error_of(screen_to_client(display, gone, {1, 1}));
       },
       bad_window},
      {"geometry", [&] { return error_of(window_geometry(display, gone)); }, bad_drawable},
  };
  for (const auto& c : cases) {
    auto error = c.run();
    ASSERT_TRUE(error) << c.what;
    EXPECT_EQ(error->text, c.text) << c.what;
  }
  // Errors outside an operation are dropped as well, never passed on.
  XMapWindow(dpy, gone);
  // XMapWindow is only buffered, and its error comes back asynchronously. The round trip makes it
  // arrive before the count is read.
  XSync(dpy, False);
  EXPECT_EQ(global_handler_calls, 0);
  // The handler belongs to the whole process, so it has to be put back for the tests that follow.
  XSetErrorHandler(previous);
}

// The code is printed as eight hex digits in parentheses. A description goes in front with one
// space; an empty one must leave no leading space.
TEST(NativeErrorText, CodeWithoutDescriptionStandsAlone) {
  EXPECT_EQ(NativeError::from_x_error("", 0x97).text, "(0x00000097)");
  EXPECT_EQ(NativeError::from_x_error("BadValue (integer parameter out of range for operation)", 2).text,
            "BadValue (integer parameter out of range for operation) (0x00000002)");
}

TEST_F(WindowsTest, ForegroundComesFromTheActiveWindowPropertyElseTheFocus) {
  Display* other = XOpenDisplay(nullptr);  // stands in for a window manager
  Window root = DefaultRootWindow(dpy);
  Atom active = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
  XDeleteProperty(other, root, active);
  XMapWindow(dpy, parent);
  XSync(dpy, False);
  // X refuses with BadMatch to focus a window that is not viewable. Where a window manager handles
  // the map request, the window may become viewable only after the XSync above.
  ASSERT_TRUE(test_support::wait_until([&] {
    XWindowAttributes wa;
    XGetWindowAttributes(dpy, parent, &wa);
    return wa.map_state == IsViewable;
  }));
  XSetInputFocus(dpy, parent, RevertToPointerRoot, CurrentTime);
  XSync(dpy, False);
  EXPECT_EQ(foreground_window(display).value(), parent);
  // PointerRoot is a special focus value and not a window id, so it must be reported as 0.
  XSetInputFocus(dpy, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(dpy, False);
  EXPECT_EQ(foreground_window(display).value(), 0u);

  // Neither mapped nor focused, so its id can only come back by way of the property.
  Window managed = make_window(dpy, root, 0, 0, 10, 10);
  // Xlib takes format 32 data as an array of long, whatever the size of long, so the address of a
  // Window can be passed directly.
  XChangeProperty(other, root, active, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&managed), 1);
  // The server keeps no order between two connections. The change must be processed on this one
  // before foreground_window reads through the other.
  XSync(other, False);
  EXPECT_EQ(foreground_window(display).value(), managed);
  Window none = 0;
  XChangeProperty(other, root, active, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&none), 1);
  XSync(other, False);
  EXPECT_EQ(foreground_window(display).value(), 0u);  // a manager saying "none" is not overridden by the focus
  // The property sits on the root window and would outlast this test. Closing the connection sends
  // the buffered deletion.
  XDeleteProperty(other, root, active);
  XCloseDisplay(other);
  XDestroyWindow(dpy, managed);
}

TEST_F(WindowsTest, PidIsReadFromNetWmPid) {
  // A window without the property gives 0, not an error.
  EXPECT_EQ(window_pid(display, parent).value(), 0u);
  // Widened to long because Xlib expects format 32 data in that type; passing the address of a
  // pid_t would make it read past the variable on 64-bit systems.
  unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(dpy, parent, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  EXPECT_EQ(window_pid(display, parent).value(), static_cast<std::uint32_t>(getpid()));
}

// Builds root > frame > parent > child > grandchild, with stranger beside frame. is_child must
// hold at any depth below the parent but not for the parent itself.
TEST_F(WindowsTest, AncestryFollowsTheTree) {
  Window frame = make_window(dpy, DefaultRootWindow(dpy), 0, 0, 100, 100);  // a manager's frame
  XReparentWindow(dpy, parent, frame, 0, 0);
  Window child = make_window(dpy, parent, 0, 0, 10, 10);
  Window grandchild = make_window(dpy, child, 0, 0, 5, 5);
  Window stranger = make_window(dpy, DefaultRootWindow(dpy), 0, 0, 5, 5);
  XSync(dpy, False);

  EXPECT_TRUE(is_child(display, parent, child).value());
  EXPECT_TRUE(is_child(display, parent, grandchild).value());
  EXPECT_FALSE(is_child(display, parent, parent).value());
  EXPECT_FALSE(is_child(display, parent, stranger).value());

  // Without WM_STATE anywhere, the child of the root.
  EXPECT_EQ(root_ancestor(display, grandchild).value(), frame);
  // A managed client inside a frame is the top-level window.
  long state[2] = {1, 0};
  Atom wm_state = XInternAtom(dpy, "WM_STATE", False);
  XChangeProperty(dpy, parent, wm_state, wm_state, 32, PropModeReplace, reinterpret_cast<unsigned char*>(state), 2);
  XSync(dpy, False);
  // The same query that gave frame now stops at parent, because the window carrying WM_STATE takes
  // precedence over the child of the root. The start window counts too, as the next line shows;
  // stranger, without the property, still falls back to the child of the root, and the root gives
  // itself.
  EXPECT_EQ(root_ancestor(display, grandchild).value(), parent);
  EXPECT_EQ(root_ancestor(display, parent).value(), parent);
  EXPECT_EQ(root_ancestor(display, stranger).value(), stranger);
  EXPECT_EQ(root_ancestor(display, DefaultRootWindow(dpy)).value(), DefaultRootWindow(dpy));

  // Destroying frame also destroys everything inside it, so parent moves out first and is still
  // there for TearDown.
  XReparentWindow(dpy, parent, DefaultRootWindow(dpy), 0, 0);
  XDestroyWindow(dpy, frame);
  XDestroyWindow(dpy, stranger);
}

TEST_F(WindowsTest, PointerPositionButtonAndClientCoordinates) {
  XMoveWindow(dpy, parent, 50, 60);
  XMapWindow(dpy, parent);
  // With no source window and the root as destination, the coordinates are absolute screen
  // positions.
  XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, 130, 250);
  XSync(dpy, False);
  auto state = cursor_state(display);
  ASSERT_TRUE(state);
  EXPECT_EQ(std::tuple(state->x, state->y, state->left_button_down), std::tuple(130, 250, false));

  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XSync(dpy, False);
  EXPECT_TRUE(cursor_state(display).value().left_button_down);
  // Besides being checked below, the release matters for later tests, as the faked button state
  // belongs to the server and not to this connection.
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XSync(dpy, False);
  EXPECT_FALSE(cursor_state(display).value().left_button_down);

  auto client = screen_to_client(display, parent, {130, 250});
  ASSERT_TRUE(client);
  // Client coordinates are the screen position minus the window's origin: 130 - 50 = 80 and 250 -
  // 60 = 190.
  EXPECT_EQ(std::tuple(client->x, client->y), std::tuple(80, 190));
  auto geometry = window_geometry(display, parent);
  ASSERT_TRUE(geometry);
  EXPECT_EQ(std::tuple(geometry->x, geometry->y, geometry->width, geometry->height), std::tuple(50, 60, 400u, 300u));
}

TEST(MonotonicSleep, SleepsAtLeastTheDuration) {
  timespec before{}, after{};
  clock_gettime(CLOCK_MONOTONIC, &before);
  sleep_for(std::chrono::milliseconds(16));
  clock_gettime(CLOCK_MONOTONIC, &after);
  // The nanosecond difference may be negative when a second boundary is crossed; the seconds term
  // makes up for it. From 1 s 990,000,000 ns to 2 s 6,500,000 ns gives 1,000,000,000 - 983,500,000
  // = 16,500,000.
  const auto slept = (after.tv_sec - before.tv_sec) * 1'000'000'000LL + (after.tv_nsec - before.tv_nsec);
  EXPECT_GE(slept, 16'000'000LL);
  sleep_for(std::chrono::nanoseconds(-5));  // returns at once rather than sleeping "forever"
}

}  // namespace
}  // namespace vexa::x11
