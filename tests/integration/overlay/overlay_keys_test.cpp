// The overlay's keys on a real X server with the real webview: keys from
// xdotool (real input to X), an injected key made with XSendEvent, F8 from
// another client's focused window, a second grab of F8, and ESC with
// click-through on ending the application with status 0.
#include "adopted_window.h"
#include "app_harness.h"
#include "ipc/app_overlay.h"
#include "overlay/hot_keys.h"
#include "overlay/keyboard_hook.h"
#include "page_script.h"
#include "platform/app.h"
#include "platform/event_loop.h"
#include "wait_until.h"
#include "x_input.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// After GoogleTest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace vexa {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

using test_support::wait_until;

using test_support::js;

void xdotool(const std::string& args) { ASSERT_TRUE(test_support::xdotool(args)) << args; }

// Standard error read while it is written: a pipe stands in for it until the
// object goes.
class StderrPipe {
 public:
  StderrPipe() {
    if (pipe(fds_) != 0) return;
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    saved_ = dup(STDERR_FILENO);
    dup2(fds_[1], STDERR_FILENO);
  }
  StderrPipe(const StderrPipe&) = delete;
  StderrPipe& operator=(const StderrPipe&) = delete;
  ~StderrPipe() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    close(fds_[1]);
    close(fds_[0]);
  }

  // Everything written so far.
  const std::string& read() {
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds_[0], buffer, sizeof buffer)) > 0;)
      text_.append(buffer, static_cast<std::size_t>(n));
    return text_;
  }

 private:
  int fds_[2] = {-1, -1};
  int saved_ = -1;
  std::string text_;
};

// The page's record of overlay:passthrough-changed, and of the keys it saw.
const char* kListen = R"(
  window.__seen = [];
  window.__keys = [];
  document.addEventListener('keydown', (e) => window.__keys.push(e.key));
  await window.__VEXA__.listen('overlay:passthrough-changed', (e) => window.__seen.push(e.payload));
  return true;)";

void scenario(platform::App app, platform::Window overlay, unsigned long overlay_id, std::atomic<bool>& reached_end) {
  ASSERT_TRUE(test_support::wait_for_page(overlay));
  ASSERT_EQ(js(overlay, kListen), json(true));
  const std::shared_ptr<Overlay> state = app_overlay(app);
  Display* dpy = XOpenDisplay(nullptr);
  ASSERT_NE(dpy, nullptr);

  // Movie mode, the overlay focused. An Escape made with XSendEvent goes,
  // with no event mask, to the client that made the window (the program):
  // the hook lets it pass to the page and posts nothing, so the program goes
  // on. Then Enter with the setting off reaches the page too.
  state->emergency_stop_flag = false;
  XSetInputFocus(dpy, overlay_id, RevertToParent, CurrentTime);
  XSync(dpy, False);
  XEvent key{};
  key.xkey.type = KeyPress;
  key.xkey.display = dpy;
  key.xkey.window = overlay_id;
  key.xkey.root = DefaultRootWindow(dpy);
  key.xkey.keycode = XKeysymToKeycode(dpy, XK_Escape);
  key.xkey.same_screen = True;
  ASSERT_NE(XSendEvent(dpy, overlay_id, False, 0, &key), 0);
  XSync(dpy, False);
  xdotool("key Return");
  const json both = json::array({"Escape", "Enter"});
  EXPECT_TRUE(wait_until([&] { return js(overlay, "return window.__keys;") == both; }))
      << js(overlay, "return window.__keys;");
  EXPECT_FALSE(platform::event_loop_gone());

  // Another client's window has the focus. Esc held in movie mode, and F8
  // held (it switches click-through, and the page hears of it), leave the
  // keys typed meanwhile to that window.
  Window other = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 200, 200, 0, 0, 0);
  XSelectInput(dpy, other, KeyPressMask);
  XMapWindow(dpy, other);
  // Focus goes only to a window the server shows.
  ASSERT_TRUE(wait_until([&] {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(dpy, other, &attributes) && attributes.map_state == IsViewable;
  }));
  XSetInputFocus(dpy, other, RevertToParent, CurrentTime);
  XSync(dpy, False);
  std::vector<KeySym> typed;
  auto typed_in_other = [&] {
    XEvent e;
    while (XCheckWindowEvent(dpy, other, KeyPressMask, &e)) typed.push_back(XLookupKeysym(&e.xkey, 0));
    return typed;
  };
  xdotool("keydown Escape key a keyup Escape");
  EXPECT_TRUE(wait_until([&] { return typed_in_other() == std::vector<KeySym>{XK_a}; })) << typed.size();
  xdotool("keydown F8 key b keyup F8");
  EXPECT_TRUE(wait_until([&] { return typed_in_other() == std::vector<KeySym>{XK_a, XK_b}; })) << typed.size();
  EXPECT_TRUE(wait_until([&] { return state->passthrough_enabled.load(); }));
  EXPECT_TRUE(wait_until([&] { return js(overlay, "return window.__seen;") == json::array({true}); }))
      << js(overlay, "return window.__seen;");
  EXPECT_EQ(js(overlay, "return window.__keys;"), both);

  // A second registration while the first thread holds F8 fails with its
  // line; the first grab keeps working.
  {
    StderrPipe errors;
    std::thread(hotkey_thread, state).detach();
    std::string lines;
    EXPECT_TRUE(wait_until([&] {
      lines = errors.read();
      return lines.find("RegisterHotKey F8 failed\n") != std::string::npos &&
             lines.find("RegisterHotKey ESC failed\n") != std::string::npos;
    })) << lines;
  }
  xdotool("key F8");
  EXPECT_TRUE(wait_until([&] { return !state->passthrough_enabled.load(); }));
  xdotool("key F8");
  EXPECT_TRUE(wait_until([&] { return state->passthrough_enabled.load(); }));
  EXPECT_TRUE(wait_until([&] {
    return js(overlay, "return window.__seen;") == json::array({true, false, true});
  })) << js(overlay, "return window.__seen;");

  // Click-through on, another application focused: ESC ends the application.
  XCloseDisplay(dpy);
  reached_end = true;
  xdotool("key Escape");
}

TEST(OverlayKeys, HookHotKeysAndEmergencyStop) {
  // ESC with click-through on ends the application: the driver posts no exit.
  test_support::DrivenApp how{.exit_status = std::nullopt};
  const platform::WindowDefinition definition = test_support::window_definition(how.context, "main");
  std::optional<platform::Window> overlay;
  unsigned long overlay_id = 0;
  how.before_driver = [&](platform::App& a) -> std::expected<void, std::string> {
    auto adopted = overlay_test::adopt_main_window(a, definition);
    if (!adopted) return std::unexpected(adopted.error());
    const std::shared_ptr<Overlay> state = app_overlay(a);
    if (auto started = start_hotkey_thread(state); !started) return started;
    if (auto started = start_keyboard_hook_thread(state); !started) return started;
    overlay = *adopted;
    overlay_id = state->opened()->xid;
    return {};
  };
  std::atomic<bool> reached_end = false;
  auto status = test_support::run_driven_app(std::move(how),
                                             [&](platform::App a) { scenario(a, *overlay, overlay_id, reached_end); });
  ASSERT_TRUE(status) << status.error();
  EXPECT_TRUE(reached_end);
  EXPECT_EQ(*status, 0);
}

}  // namespace
}  // namespace vexa
