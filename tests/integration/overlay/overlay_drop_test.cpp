// The drop listener on the real overlay window and page: drag events as the
// framework reports them, the page's view of the hints and of the drop.
#include "app_harness.h"
#include "page_script.h"
#include "platform/app.h"
#include "platform/event_loop.h"
#include "wait_until.h"
#include "overlay/framework_overlay_window.h"
#include "overlay/file_drop.h"
#include "overlay/overlay_state.h"
#include "overlay/passthrough.h"
#include "overlay/passthrough_state.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vexa {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

using test_support::on_main_thread;
using test_support::wait_until;

using test_support::js;

json seen(platform::Window w) {
  return js(w, "const s = window.__seen; window.__seen = []; return s;");
}

void scenario(platform::App app, platform::Window overlay) {
  ASSERT_TRUE(test_support::wait_for_page(overlay));
  ASSERT_EQ(js(overlay, R"(
    window.__seen = [];
    for (const name of ['overlay:file-drop', 'overlay:drag-hint'])
      await window.__VEXA__.listen(name, (e) => window.__seen.push([e.event, e.payload]));
    return true;)"), json(true));
  char pattern[] = "/tmp/vexa-drop-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/a.mp4") << "x";
  std::ofstream(dir + "/c é.mkv") << "x";
  std::filesystem::create_directory(dir + "/folder");
  const double scale = *overlay.scale_factor();
  auto fire = [&](platform::WindowEvent e) { on_main_thread([&] { on_overlay_drag_drop(app, overlay, e); }); };

  // Explorer mode: the drag makes the overlay take the pointer.
  on_main_thread([] { (void)apply_passthrough_flag(true); });
  fire(platform::DragEnter{{dir + "/a.mp4"}, {30, 60}});
  EXPECT_TRUE(drag_active.load());
  fire(platform::DragOver{{40, 60}});
  fire(platform::DragDrop{{dir + "/a.mp4", dir + "/missing.mp4", dir + "/folder", std::string("bad\xff"),
                           dir + "/c é.mkv"},
                          {300, 150}});
  EXPECT_FALSE(drag_active.load());
  json expected = json::array();
  expected.push_back({"overlay:drag-hint", "ここにドロップ"});
  expected.push_back({"overlay:drag-hint", "ここにドロップ"});
  expected.push_back({"overlay:drag-hint", nullptr});
  expected.push_back({"overlay:file-drop",
                      {{"paths", {dir + "/a.mp4", dir + "/folder", dir + "/c é.mkv"}},
                       {"x", 300 / scale},
                       {"y", 150 / scale}}});
  wait_until([&] { return js(overlay, "return window.__seen.length;") == json(4); });
  EXPECT_EQ(seen(overlay), expected);

  // Nothing acceptable: the second hint, no drop.
  fire(platform::DragDrop{{dir + "/missing.mp4", std::string("relative.mp4")}, {1, 1}});
  wait_until([&] { return js(overlay, "return window.__seen.length;") == json(2); });
  EXPECT_EQ(seen(overlay), json::array({json::array({"overlay:drag-hint", nullptr}),
                                        json::array({"overlay:drag-hint", "動画ファイルをドロップしてください"})}));

  // A drag that leaves and comes back keeps the drag state; one that leaves
  // for good ends it 250 ms later, with click-through applied again.
  fire(platform::DragEnter{{}, {5, 5}});
  fire(platform::DragLeave{});
  std::this_thread::sleep_for(100ms);
  fire(platform::DragOver{{6, 6}});
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(drag_active.load());
  fire(platform::DragLeave{});
  wait_until([] { return !drag_active.load(); });
  EXPECT_FALSE(drag_active.load());
  EXPECT_TRUE(passthrough_enabled.load());
  std::filesystem::remove_all(dir);
}

TEST(OverlayDrop, HintsDropPayloadAndLeaveReset) {
  test_support::DrivenApp how;
  const platform::WindowDefinition definition = test_support::window_definition(how.context, "main");
  std::optional<platform::Window> overlay;
  how.before_driver = [&](platform::App& a) -> std::expected<void, std::string> {
    auto built = a.build_window(definition);
    if (!built) return std::unexpected(built.error());
    (void)built->show();
    main_window_slot.offer(std::make_shared<FrameworkOverlayWindow>(*built));
    overlay = *built;
    return {};
  };
  auto status = test_support::run_driven_app(std::move(how), [&overlay](platform::App a) { scenario(a, *overlay); });
  ASSERT_TRUE(status) << status.error();
}

}  // namespace
}  // namespace vexa
