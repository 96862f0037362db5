// Hot-key grabs and key events against a real X server.

// GoogleTest first: Xlib defines macros (None, Bool, Status) that clash with it.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <thread>
#include <vector>

#include "platform/x11/hot_key.h"
#include "platform/x11/key_events.h"
#include "wait_until.h"
#include "x_input.h"
#include "x_windows.h"

namespace vexa::x11 {
namespace {

using std::chrono::milliseconds;

void fake_key(Display* dpy, KeySym keysym, bool press) {
  XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, keysym), press, CurrentTime);
  XSync(dpy, False);
}

// The next key event; the limit only keeps a broken build from hanging.
std::optional<KeyEvent> next_key(KeyEventReader& reader) { return reader.next(milliseconds(3000)); }

// A hot key grabbed by one connection and read there, typed on another.
struct GrabbedKey {
  explicit GrabbedKey(Keysym keysym) : hot_key(HotKey::register_hot_key(grabber, keysym)) {}
  XDisplay grabber = test_support::open_display();
  XDisplay keyboard = test_support::open_display();
  Display* kb = keyboard.get();
  std::expected<HotKey, NativeError> hot_key;
  KeyEventReader reader{grabber};
};

TEST(HotKey, ASecondClientCannotTakeAHeldKeyUntilItIsReleased) {
  XDisplay first = test_support::open_display();
  XDisplay second = test_support::open_display();
  auto held = HotKey::register_hot_key(first, keysym_f8);
  ASSERT_TRUE(held) << held.error().text;

  auto refused = HotKey::register_hot_key(second, keysym_f8);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "BadAccess (attempt to access private resource denied) (0x0000000A)");
  // The same client may hold another key; another client another key too.
  EXPECT_TRUE(HotKey::register_hot_key(second, keysym_escape));

  { HotKey released = std::move(*held); }
  EXPECT_TRUE(HotKey::register_hot_key(second, keysym_f8));
}

TEST(HotKey, GrabbedKeysArriveWithAndWithoutLockModifiers) {
  GrabbedKey grabbed(keysym_f8);
  ASSERT_TRUE(grabbed.hot_key);
  Display* kb = grabbed.kb;
  KeyEventReader& reader = grabbed.reader;

  // Caps Lock and Num Lock latched on, then off again. Each press is a
  // first press: the reader saw the release before, though the release
  // itself went to the focused window.
  const unsigned numlock = XkbKeysymToModifiers(kb, XK_Num_Lock);
  for (unsigned locks : {0u, unsigned(LockMask), numlock, LockMask | numlock, 0u}) {
    XkbLockModifiers(kb, XkbUseCoreKbd, LockMask | numlock, locks);
    XSync(kb, False);
    fake_key(kb, XK_F8, true);
    fake_key(kb, XK_F8, false);
    auto press = next_key(reader);
    ASSERT_TRUE(press) << "locks " << locks;
    EXPECT_EQ(press->keysym, keysym_f8);
    EXPECT_TRUE(press->pressed);
    EXPECT_FALSE(press->repeat);
    EXPECT_FALSE(press->injected);
    EXPECT_EQ(press->window, grabbed.keyboard.root());
  }

  // xdotool types through XTest as well.
  ASSERT_TRUE(test_support::xdotool("key F8"));
  auto typed = next_key(reader);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->keysym, keysym_f8);
  EXPECT_FALSE(typed->injected);
}

TEST(HotKey, ModifiersHeldWithAnUngrabbedCombinationDoNotReachTheGrab) {
  GrabbedKey grabbed(keysym_escape);
  ASSERT_TRUE(grabbed.hot_key);
  Display* kb = grabbed.kb;
  KeyEventReader& reader = grabbed.reader;
  fake_key(kb, XK_Shift_L, true);
  fake_key(kb, XK_Escape, true);
  fake_key(kb, XK_Escape, false);
  fake_key(kb, XK_Shift_L, false);
  EXPECT_FALSE(reader.next(milliseconds(200)));  // Shift+Esc is not the hot key
}

TEST(KeyEvents, KeysMadeWithXSendEventAreMarkedInjected) {
  XDisplay reader_display = test_support::open_display();
  Display* dpy = reader_display.get();
  Window target = test_support::make_window(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10);
  XSelectInput(dpy, target, KeyPressMask | KeyReleaseMask);
  XSync(dpy, False);
  KeyEventReader reader(reader_display);

  Display* sender = XOpenDisplay(nullptr);
  XKeyEvent key{};
  key.type = KeyPress;
  key.display = sender;
  key.window = target;
  key.root = DefaultRootWindow(sender);
  key.keycode = XKeysymToKeycode(sender, XK_space);
  key.state = ShiftMask | ControlMask;
  key.same_screen = True;
  XSendEvent(sender, target, False, KeyPressMask, reinterpret_cast<XEvent*>(&key));
  XSync(sender, False);
  XCloseDisplay(sender);

  auto event = next_key(reader);
  ASSERT_TRUE(event);
  EXPECT_TRUE(event->injected);
  EXPECT_EQ(event->keysym, keysym_space);
  EXPECT_EQ(event->window, target);
  EXPECT_TRUE(event->shift);
  EXPECT_TRUE(event->control);
  EXPECT_FALSE(event->alt);
}

TEST(KeyEvents, AutoRepeatedPressesAreMarked) {
  GrabbedKey grabbed(keysym_f8);
  ASSERT_TRUE(grabbed.hot_key);
  Display* kb = grabbed.kb;
  KeyEventReader& reader = grabbed.reader;
  XkbSetAutoRepeatRate(kb, XkbUseCoreKbd, 50, 20);
  XAutoRepeatOn(kb);
  XSync(kb, False);

  fake_key(kb, XK_F8, true);
  std::vector<KeyEvent> seen;
  while (seen.size() < 4) {
    auto event = next_key(reader);
    ASSERT_TRUE(event) << "after " << seen.size() << " events";
    seen.push_back(*event);
  }
  fake_key(kb, XK_F8, false);
  EXPECT_TRUE(seen[0].pressed);
  EXPECT_FALSE(seen[0].repeat);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_TRUE(seen[i].pressed) << i;  // no release between repeats
    EXPECT_TRUE(seen[i].repeat) << i;
  }
  // The release goes to the focused window; repeats read before it are
  // the last events here.
  while (auto event = reader.next(milliseconds(500))) EXPECT_TRUE(event->repeat);

  // The next press after the release is a first press again.
  fake_key(kb, XK_F8, true);
  auto again = next_key(reader);
  fake_key(kb, XK_F8, false);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->repeat);
}

TEST(HotKey, KeysTypedWhileTheHotKeyIsHeldReachTheFocusedWindow) {
  GrabbedKey grabbed(keysym_escape);
  ASSERT_TRUE(grabbed.hot_key);
  Display* kb = grabbed.kb;
  KeyEventReader& reader = grabbed.reader;
  Window focused = test_support::make_window(kb, DefaultRootWindow(kb), 0, 0, 10, 10);
  XSelectInput(kb, focused, KeyPressMask | KeyReleaseMask);
  XMapWindow(kb, focused);
  XSync(kb, False);
  XSetInputFocus(kb, focused, RevertToParent, CurrentTime);

  // Typed at once after the hot key, before its press is read: the server
  // holds them back until the reader has it, and none is lost.
  fake_key(kb, XK_Escape, true);
  fake_key(kb, XK_a, true);
  fake_key(kb, XK_a, false);
  fake_key(kb, XK_Escape, false);
  auto press = next_key(reader);
  ASSERT_TRUE(press);
  EXPECT_EQ(press->keysym, keysym_escape);
  EXPECT_TRUE(press->pressed);
  std::vector<std::pair<int, KeySym>> arrived;
  EXPECT_TRUE(test_support::wait_until([&] {
    XEvent e;
    while (XCheckWindowEvent(kb, focused, KeyPressMask | KeyReleaseMask, &e))
      arrived.emplace_back(e.type, XLookupKeysym(&e.xkey, 0));
    return arrived.size() >= 3;
  }));
  EXPECT_EQ(arrived,
            (std::vector<std::pair<int, KeySym>>{{KeyPress, XK_a}, {KeyRelease, XK_a}, {KeyRelease, XK_Escape}}));
  EXPECT_FALSE(reader.next(milliseconds(200)));
}

TEST(KeyEvents, WakeEndsAWaitWithoutLimit) {
  XDisplay display = test_support::open_display();
  KeyEventReader reader(display);
  std::thread waker([&] {
    std::this_thread::sleep_for(milliseconds(50));
    display.wake();
  });
  EXPECT_FALSE(reader.next(milliseconds(-1)));
  waker.join();
}

}  // namespace
}  // namespace vexa::x11
