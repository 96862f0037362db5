// The drop listener on the real overlay window and page: drag events as the
// framework reports them, the page's view of the hints and of the drop.
#include "app_harness.h"
#include "page_script.h"
#include "platform/app.h"
#include "platform/event_loop.h"
#include "wait_until.h"
#include "adopted_window.h"
#include "ipc/app_overlay.h"
#include "overlay/file_drop.h"
#include "overlay/passthrough.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace vexa {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

using test_support::on_main_thread;
using test_support::wait_until;

using test_support::js;

json seen(platform::Window w) { return js(w, "const s = window.__seen; window.__seen = []; return s;"); }

void scenario(platform::App app, platform::Window overlay) {
  ASSERT_TRUE(test_support::wait_for_page(overlay));
  ASSERT_EQ(js(overlay, R"(
    window.__seen = [];
    for (const name of ['overlay:file-drop', 'overlay:drag-hint'])
      await window.__VEXA__.listen(name, (e) => window.__seen.push([e.event, e.payload]));
    return true;)"),
            json(true));
  char pattern[] = "/tmp/vexa-drop-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/a.mp4") << "x";
  std::ofstream(dir + "/c é.mkv") << "x";
  std::filesystem::create_directory(dir + "/folder");
  const double scale = *overlay.scale_factor();
  const std::shared_ptr<Overlay> state = app_overlay(app);
  auto on_drag = [&](platform::WindowEvent e) { on_overlay_drag_drop(*state, overlay, e); };
  auto fire = [&](platform::WindowEvent e) { on_main_thread([&] { on_drag(e); }); };

  // Click-through on: the drag makes the overlay take the pointer.
  on_main_thread([&] { (void)apply_passthrough_flag(*state, true); });
  fire(platform::DragEnter{{dir + "/a.mp4"}, {30, 60}});
  EXPECT_TRUE(state->drag_active.load());
  fire(platform::DragOver{{40, 60}});
  fire(platform::DragDrop{
      {dir + "/a.mp4", dir + "/missing.mp4", dir + "/folder", std::string("bad\xff"), dir + "/c é.mkv"}, {300, 150}});
  EXPECT_FALSE(state->drag_active.load());
  json expected = json::array();
  expected.push_back({"overlay:drag-hint", "ここにドロップ"});
  expected.push_back({"overlay:drag-hint", "ここにドロップ"});
  expected.push_back({"overlay:drag-hint", nullptr});
  expected.push_back(
      {"overlay:file-drop",
       {{"paths", {dir + "/a.mp4", dir + "/folder", dir + "/c é.mkv"}}, {"x", 300 / scale}, {"y", 150 / scale}}});
  EXPECT_TRUE(wait_until([&] { return js(overlay, "return window.__seen.length;") == json(4); }));
  EXPECT_EQ(seen(overlay), expected);

  // Nothing acceptable: the second hint, no drop.
  fire(platform::DragDrop{{dir + "/missing.mp4", std::string("relative.mp4")}, {1, 1}});
  EXPECT_TRUE(wait_until([&] { return js(overlay, "return window.__seen.length;") == json(2); }));
  EXPECT_EQ(seen(overlay), json::array({json::array({"overlay:drag-hint", nullptr}),
                                        json::array({"overlay:drag-hint", "動画ファイルをドロップしてください"})}));

  // A drag that leaves and comes back within the grace keeps the drag state:
  // the Leave's timer runs and finds the newer drag. A marker timer of the
  // same delay, set after it, runs after it.
  fire(platform::DragEnter{{}, {5, 5}});
  std::atomic<bool> grace_over = false;
  on_main_thread([&] {
    on_drag(platform::DragLeave{});
    on_drag(platform::DragOver{{6, 6}});
    platform::post_main_thread_task_after(250ms, [&] { grace_over = true; });
  });
  ASSERT_TRUE(wait_until([&] { return grace_over.load(); }));
  EXPECT_TRUE(on_main_thread([&] { return state->drag_active.load(); }));
  // One that leaves for good ends it after the grace, with click-through
  // applied again.
  fire(platform::DragLeave{});
  EXPECT_TRUE(wait_until([&] { return !state->drag_active.load(); }));
  EXPECT_TRUE(state->passthrough_enabled.load());
  std::filesystem::remove_all(dir);
}

TEST(OverlayDrop, HintsDropPayloadAndLeaveReset) {
  test_support::DrivenApp how;
  const platform::WindowDefinition definition = test_support::window_definition(how.context, "main");
  std::optional<platform::Window> overlay;
  how.before_driver = [&](platform::App& a) -> std::expected<void, std::string> {
    auto adopted = overlay_test::adopt_main_window(a, definition);
    if (!adopted) return std::unexpected(adopted.error());
    overlay = *adopted;
    return {};
  };
  auto status = test_support::run_driven_app(std::move(how), [&overlay](platform::App a) { scenario(a, *overlay); });
  ASSERT_TRUE(status) << status.error();
}

}  // namespace
}  // namespace vexa
