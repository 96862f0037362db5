// The window "main" while it is built but not set up (as after a failed or
// dropped set-up): its page mounts and asks for the focus, as the overlay
// page does, and the window stays hidden; a later launch_multi only closes
// the launcher and leaves it hidden.
#include "app_harness.h"
#include "ipc/dispatcher.h"
#include "page_script.h"
#include "platform/app.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include "x_state.h"  // after GoogleTest: Xlib defines macros such as None and Bool

#include <unistd.h>

#include <atomic>

namespace vexa {
namespace {

using platform::App;
using test_support::page_script;
using test_support::wait_until;

void scenario(App app, std::atomic<bool>& finished) {
  test_support::XConnection x;
  ASSERT_TRUE(x.get());
  auto launcher = app.get_window("launcher");
  ASSERT_TRUE(launcher);
  ASSERT_TRUE(test_support::wait_for_page(*launcher));
  auto main = app.build_window(test_support::window_definition(app.context(), "main"));
  ASSERT_TRUE(main) << main.error();
  ASSERT_TRUE(test_support::wait_for_page(*main));
  const auto xid = main->native_handle();
  ASSERT_TRUE(xid);
  auto hidden = [&] { return main->is_visible() == false && x.attributes(*xid).map_state == IsUnmapped; };

  // The overlay page has mounted (it asks for the focus then); and once more.
  ASSERT_TRUE(
      wait_until([&] { return page_script(*main, "return !!document.querySelector('.overlay-root');") == true; }));
  EXPECT_EQ(page_script(*main, "await window.__VEXA__.window.setFocus(); return 'asked';"), "asked");
  EXPECT_EQ(test_support::settled_invoke(*main, "plugin:window|set_focus"), "resolved: null");
  // A focus request that had mapped the window would show it by now; the
  // launcher's own focus request below is the mark that requests are done.
  EXPECT_EQ(test_support::settled_invoke(*launcher, "plugin:window|set_focus"), "resolved: null");
  EXPECT_TRUE(hidden());
  EXPECT_EQ(x.mapped_windows_of(getpid()), std::vector<::Window>{launcher->native_handle().value_or(0)});

  // "main" exists: launch_multi closes the launcher and sets nothing up.
  page_script(*launcher, "window.__VEXA__.invoke('launch_multi'); return null;");
  EXPECT_TRUE(wait_until([&] { return !launcher->is_alive(); }));
  // The launcher's window leaves the X server a little after the program
  // has let it go; "main" must not have come in its place.
  EXPECT_TRUE(wait_until([&] { return x.mapped_windows_of(getpid()).empty(); }))
      << "still shown: " << ::testing::PrintToString(x.mapped_windows_of(getpid())) << "; \"main\" is " << *xid;
  EXPECT_TRUE(hidden());
  finished = true;
}

TEST(HiddenMain, AFocusRequestNeverShowsAHiddenWindow) {
  std::atomic<bool> finished = false;
  auto status =
      test_support::run_driven_app({.invoke_handler = invoke_handler}, [&finished](App a) { scenario(a, finished); });
  ASSERT_TRUE(status) << status.error();
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace vexa
