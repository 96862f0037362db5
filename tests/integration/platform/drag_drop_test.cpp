// A real file drag (XDND, driven with XTest through xdotool) from a drag
// source onto the launcher's webview: window events and the page's
// onDragDropEvent handler get the paths and physical positions, and the drop
// does not navigate the page.
#include "app_harness.h"
#include "drag_source.h"
#include "page_script.h"
#include "platform/app.h"
#include "wait_until.h"
#include "x_input.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <mutex>

namespace vexa::platform {
namespace {

using nlohmann::json;

using test_support::wait_until;
using namespace std::chrono_literals;

using test_support::js;

struct Seen {
  std::mutex mutex;
  std::vector<WindowEvent> events;
};

void scenario(App app, Seen& seen) {
  auto launcher = app.get_window("launcher");
  ASSERT_TRUE(launcher);
  ASSERT_TRUE(test_support::wait_for_page(*launcher));
  js(*launcher,
     "window.__dd = []; await window.__VEXA__.webview.onDragDropEvent((e) => window.__dd.push(e.payload)); return "
     "null;");
  launcher->on_window_event([&seen](const WindowEvent& e) {
    const bool drag = std::holds_alternative<DragEnter>(e) || std::holds_alternative<DragOver>(e) ||
                      std::holds_alternative<DragDrop>(e) || std::holds_alternative<DragLeave>(e);
    if (!drag) return;  // configure and focus events come too
    std::lock_guard lock(seen.mutex);
    seen.events.push_back(e);
  });
  // A 200 x 200 source at the screen's top left corner.
  ASSERT_NE(test_support::on_main_thread([] {
              return test_support::show_drag_source(
                  0, 0, 200, {"file:///tmp/a%20b.mp4", "file:///tmp/c.mkv", "https://example.com/x.mp4"});
            }),
            0u);
  auto origin = launcher->inner_position();
  ASSERT_TRUE(origin);
  const int ox = origin->x, oy = origin->y;
  // Press in the source, move past the drag threshold, travel onto the launcher and release there.
  const std::string cmd =
      "mousemove 100 100 sleep 0.3 mousedown 1 sleep 0.1 mousemove 110 110 sleep 0.1 "
      "mousemove 130 130 sleep 0.2 mousemove " +
      std::to_string(ox + 200) + " " + std::to_string(oy + 300) + " sleep 0.3 mousemove " + std::to_string(ox + 210) +
      " " + std::to_string(oy + 320) + " sleep 0.3 mouseup 1";
  ASSERT_TRUE(test_support::xdotool(cmd));
  json page;
  wait_until([&] {
    page = js(*launcher, "return window.__dd;");
    return !page.empty() && page.back().value("type", "") == "drop";
  });
  ASSERT_FALSE(page.empty());
  const json paths = json::array({"/tmp/a b.mp4", "/tmp/c.mkv"});
  EXPECT_EQ(page.front()["type"], "enter");
  EXPECT_EQ(page.front()["paths"], paths);
  EXPECT_EQ(page.back()["type"], "drop");
  EXPECT_EQ(page.back()["paths"], paths);
  EXPECT_EQ(page.back()["position"], json({{"x", 210.0}, {"y", 320.0}}));
  for (const json& e : page) EXPECT_NE(e["type"], "leave") << "a drop is not a leave";
  EXPECT_EQ(js(*launcher, "return location.href;"), "vexa://localhost/index.html");

  // A drag that enters and goes back out is reported as a leave.
  js(*launcher, "window.__dd = []; return null;");
  const std::string out_again =
      "mousemove 100 100 sleep 0.2 mousedown 1 sleep 0.1 mousemove 110 110 sleep 0.1 "
      "mousemove 130 130 sleep 0.2 mousemove " +
      std::to_string(ox + 200) + " " + std::to_string(oy + 300) + " sleep 0.3 mousemove 100 100 sleep 0.3 mouseup 1";
  ASSERT_TRUE(test_support::xdotool(out_again));
  wait_until([&] {
    page = js(*launcher, "return window.__dd;");
    return !page.empty() && page.back().value("type", "") == "leave";
  });
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page.front()["type"], "enter");
  EXPECT_EQ(page.back(), json({{"type", "leave"}}));

  std::lock_guard lock(seen.mutex);
  ASSERT_FALSE(seen.events.empty());
  ASSERT_TRUE(std::holds_alternative<DragEnter>(seen.events.front()));
  EXPECT_EQ(std::get<DragEnter>(seen.events.front()).paths, (std::vector<std::string>{"/tmp/a b.mp4", "/tmp/c.mkv"}));
  const DragDrop* drop = nullptr;
  for (const auto& e : seen.events)
    if (auto* d = std::get_if<DragDrop>(&e)) drop = d;
  ASSERT_TRUE(drop);
  EXPECT_EQ(drop->position.x, 210.0);
  EXPECT_EQ(drop->position.y, 320.0);
}

TEST(DragDrop, FileDropReachesListenersWithPathsAndPhysicalPosition) {
  Seen seen;
  auto status = test_support::run_driven_app({}, [&seen](App app) { scenario(app, seen); });
  EXPECT_EQ(status.value_or(-1), 0);
}

}  // namespace
}  // namespace vexa::platform
