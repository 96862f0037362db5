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
#include <string>
#include <vector>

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
  auto origin = launcher->inner_position();
  ASSERT_TRUE(origin);
  const int ox = origin->x, oy = origin->y;
  // A source at the screen's top left corner, beside the launcher.
  const std::vector<std::string> uris = {"file:///tmp/a%20b.mp4", "file:///tmp/c.mkv", "https://example.com/x.mp4"};
  {
    test_support::DragSource source(0, 0, uris);
    ASSERT_TRUE(source.ready());
    ASSERT_TRUE(source.drop_at(ox + 210, oy + 320, {{ox + 200, oy + 300}}));
  }
  json page;
  EXPECT_TRUE(wait_until([&] {
    page = js(*launcher, "return window.__dd;");
    return !page.empty() && page.back().value("type", "") == "drop";
  })) << page;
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
  {
    test_support::DragSource source(0, 0, uris);
    ASSERT_TRUE(source.ready());
    ASSERT_TRUE(source.pass_over(ox + 200, oy + 300));
  }
  EXPECT_TRUE(wait_until([&] {
    page = js(*launcher, "return window.__dd;");
    return !page.empty() && page.back().value("type", "") == "leave";
  })) << page;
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
