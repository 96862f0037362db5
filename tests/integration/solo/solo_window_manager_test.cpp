// The solo player under a window manager (openbox on a private Xvfb), which
// frames libmpv's window, places it and moves it when asked to.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "solo_process.h"

using solo_test::SoloProcess;
using vexa::test_support::wait_until;
using vexa::test_support::xdotool;

namespace {

TEST(SoloWindowManager, PlainDragMovesTheWindowAndCtrlDragDoesNot) {
  SoloProcess p({.args = {VEXA_STILL_VIDEO}});
  ASSERT_TRUE(p.connect_ipc());
  ASSERT_NE(p.window(), 0u);
  ASSERT_TRUE(wait_until([&] { return p.has_video_shape() && p.script_binds("Ctrl+MBTN_LEFT"); }));
  const auto place = p.window_geometry();
  const std::string w = std::to_string(p.window());

  // A hand moves some time after the press, by when the script has taken it
  // and turned libmpv's window drag off.
  xdotool({"mousemove", "--window", w, "100", "100", "keydown", "ctrl", "mousedown", "1"});
  ASSERT_TRUE(wait_until([&] { return p.get("window-dragging") == false; }));
  xdotool({"mousemove", "--window", w, "200", "160", "mouseup", "1", "keyup", "ctrl"});
  // And the next press comes once the script has taken the release (a
  // player that kept the drag off would wait here in vain and fail below).
  wait_until([&] { return p.get("window-dragging") == true; });

  // libmpv hands the window to the manager at the first motion of a plain
  // drag; from then on the window follows the pointer.
  const int press_x = place[0] + 100, press_y = place[1] + 100;
  xdotool({"mousemove", std::to_string(press_x), std::to_string(press_y), "mousedown", "1"});
  int steps = 0;
  ASSERT_TRUE(wait_until([&] {
    xdotool({"mousemove_relative", "--", "-1", "-1"});
    ++steps;
    return p.window_geometry()[0] != place[0];
  })) << "the window does not follow a plain drag";
  xdotool({"mousemove", std::to_string(press_x - 100), std::to_string(press_y - 60), "mouseup", "1"});
  // By the pointer's way, give or take the steps it took before the manager
  // had the window; a Ctrl+drag that had moved it would show here too.
  EXPECT_TRUE(wait_until([&] {
    const auto now = p.window_geometry();
    return std::abs(now[0] - (place[0] - 100)) <= steps && std::abs(now[1] - (place[1] - 60)) <= steps;
  })) << testing::PrintToString(place)
      << " then " << testing::PrintToString(p.window_geometry());
  EXPECT_EQ(p.window_geometry()[2], place[2]);
}

// run_x.sh's screen is 1920 x 1080. The portrait video fits it at 486 x 864,
// the 4K one at 1536 x 864.
TEST(SoloWindowManager, EachVideoIsCentredWhateverTheShapeBeforeIt) {
  SoloProcess p({.args = {VEXA_PORTRAIT_VIDEO}});
  ASSERT_TRUE(p.connect_ipc());
  ASSERT_NE(p.window(), 0u);
  auto centred_at = [&](int width, int height) {
    const auto [x, y, w, h] = p.window_geometry();
    return w == width && h == height && std::abs(2 * x + w - 1920) <= 1 && std::abs(2 * y + h - 1080) <= 1;
  };
  EXPECT_TRUE(wait_until([&] { return centred_at(486, 864); })) << testing::PrintToString(p.window_geometry());
  struct Next {
    const char* file;
    int width, height;
  };
  for (const Next& next : {Next{VEXA_UHD_VIDEO, 1536, 864}, Next{VEXA_PORTRAIT_VIDEO, 486, 864}}) {
    SCOPED_TRACE(next.file);
    ASSERT_TRUE(p.command({"loadfile", next.file, "replace"}));
    EXPECT_TRUE(wait_until([&] { return centred_at(next.width, next.height); }))
        << testing::PrintToString(p.window_geometry());
  }
}

}  // namespace
