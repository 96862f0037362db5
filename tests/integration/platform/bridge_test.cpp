// The real webview with the embedded page: commands, events, the grant, the
// origin rules and window operations, driven by script evaluated in the page
// from a thread other than the main thread.
#include "app_harness.h"
#include "page_script.h"
#include "platform/app.h"
#include "platform/event_loop.h"
#include "platform/worker_pool.h"
#include "wait_until.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// After GoogleTest: Xlib defines macros such as None and Bool.
#include "x_state.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace vexa::platform {
namespace {

using nlohmann::json;

using test_support::wait_until;
using namespace std::chrono_literals;

using test_support::js;

// The rejection text of an invocation, or "resolved: <value>".
const char* capture = R"(
  const settle = (p) => p.then((v) => 'resolved: ' + JSON.stringify(v), (e) => (typeof e === 'string' ? 'rejected: ' + e : 'rejected non-string'));
)";

bool handler(App&, Invocation& call) {
  if (call.command == "test_echo") {
    // Raw bodies are bytes: answer them as a list of byte values.
    json body = call.body;
    if (call.raw_body) body = json(std::vector<unsigned char>(call.body.begin(), call.body.end()));
    call.responder.resolve(json{{"label", call.window_label}, {"raw", call.raw_body}, {"body", body}}.dump());
    return true;
  }
  if (call.command == "test_async") {
    spawn_worker_task([responder = std::move(call.responder)]() mutable {
      responder.resolve(json(is_main_thread() ? "main" : "worker").dump());
      responder.reject("second answer is ignored");
    });
    return true;
  }
  if (call.command == "test_fail") {
    call.responder.reject("boom \"quoted\"");
    return true;
  }
  if (call.command == "test_drop") {
    Responder dropped = std::move(call.responder);
    return true;
  }
  return false;
}

// Which thread ran the task sent before the loop ran: 0 none yet, 1 the main
// thread, 2 another.
std::atomic<int> early_task_thread = 0;

// The set-up hook runs on the main thread before the loop does; a task sent
// from another thread then still waits for the loop.
std::expected<void, std::string> send_before_the_loop_runs(App&) {
  std::thread([] { (void)send_to_event_loop([] { early_task_thread = is_main_thread() ? 1 : 2; }); }).join();
  return {};
}

void scenario(App app, std::atomic<bool>& finished) {
  auto launcher = app.get_window("launcher");
  ASSERT_TRUE(launcher);
  ASSERT_TRUE(test_support::wait_for_page(*launcher));
  const std::string pre = capture;

  // Commands: a JSON answer, the calling window, raw bytes, rejections.
  {
    json r = js(*launcher, "return await window.__VEXA__.invoke('test_echo', {a: 1, s: 'é\"'});");
    EXPECT_EQ(r["label"], "launcher");
    EXPECT_EQ(r["raw"], false);
    EXPECT_EQ(json::parse(r["body"].get<std::string>()), json({{"a", 1}, {"s", "é\""}}));
    r = js(*launcher, "return await window.__VEXA__.invoke('test_echo', new Uint8Array([0, 1, 255]));");
    EXPECT_EQ(r["raw"], true);
    EXPECT_EQ(r["body"], json::array({0, 1, 255}));
    EXPECT_EQ(js(*launcher, pre + "return await settle(window.__VEXA__.invoke('no_such_command'));"),
              "rejected: Command no_such_command not found");
    EXPECT_EQ(js(*launcher, pre + "return await settle(window.__VEXA__.invoke('Test_echo', {}));"),
              "rejected: Command Test_echo not found");
    EXPECT_EQ(js(*launcher, pre + "return await settle(window.__VEXA__.invoke('test_fail'));"),
              "rejected: boom \"quoted\"");
    EXPECT_EQ(js(*launcher, pre + "return await settle(window.__VEXA__.invoke('test_async'));"),
              "resolved: \"worker\"");
    EXPECT_EQ(js(*launcher, pre + "return await settle(window.__VEXA__.invoke('test_drop'));"),
              "rejected: command test_drop was dropped without an answer");
  }

  // Malformed messages are rejected with a text; the page keeps working.
  {
    json r = js(*launcher, R"(
      const ch = window.webkit.messageHandlers.vexa;
      const out = [];
      for (const m of ['not json', 42, '[1]', JSON.stringify({cmd: 'test_echo'})]) {
        try { await ch.postMessage(m); out.push('resolved'); } catch (e) { out.push(String(e && e.message !== undefined ? e.message : e)); }
      }
      try { await window.__VEXA__.invoke(12); out.push('resolved'); } catch (e) { out.push(e); }
      return out;)");
    ASSERT_TRUE(r.is_array()) << r.dump();
    EXPECT_EQ(r[0], "invalid IPC message: not JSON");
    EXPECT_EQ(r[1], "invalid IPC message: expected a JSON text");
    EXPECT_EQ(r[2], "invalid IPC message: expected an object");
    EXPECT_EQ(r[3], "IPC message from a foreign origin refused");  // no key: not our bridge
    EXPECT_EQ(r[4], "invalid IPC message: missing command name `cmd`");
    EXPECT_EQ(js(*launcher, "return (await window.__VEXA__.invoke('test_echo')).label;"), "launcher");
  }

  // Nesting: arguments 63 levels deep (64 with the envelope) pass; one level
  // more is refused with a text and the page keeps working.
  {
    json r = js(*launcher, pre + R"(
      const nested = (levels) => { let v = 0; for (let i = 0; i < levels; ++i) v = [v]; return v; };
      const out = [];
      for (const levels of [63, 64]) out.push(await settle(window.__VEXA__.invoke('test_echo', nested(levels))));
      return out;)");
    ASSERT_TRUE(r.is_array() && r.size() == 2) << r.dump();
    EXPECT_TRUE(r[0].get<std::string>().starts_with("resolved: ")) << r[0];
    EXPECT_EQ(r[1], "rejected: invalid IPC message: nested deeper than 64 levels");
    EXPECT_EQ(js(*launcher, "return (await window.__VEXA__.invoke('test_echo')).label;"), "launcher");
  }

  // Content of another origin gets nothing: a sandboxed frame has an opaque
  // origin and no key; navigation away from our origin is refused.
  {
    json r = js(*launcher, R"(
      const answer = new Promise((resolve) => window.addEventListener('message', (e) => resolve(e.data), {once: true}));
      const f = document.createElement('iframe');
      f.sandbox = 'allow-scripts';
      f.srcdoc = `<script>
        const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vexa;
        if (!h) parent.postMessage({absent: true, bridge: !!window.__VEXA__}, '*');
        else h.postMessage(JSON.stringify({cmd: 'test_echo', args: {}})).then(
          (v) => parent.postMessage({ok: v}, '*'),
          (e) => parent.postMessage({err: String(e && e.message !== undefined ? e.message : e), bridge: !!window.__VEXA__}, '*'));
      </script>`;
      document.body.appendChild(f);
      const result = await answer;
      f.remove();
      return result;)");
    EXPECT_FALSE(r.contains("ok")) << r.dump();
    EXPECT_EQ(r.value("bridge", true), false);
    if (r.contains("err")) {
      EXPECT_EQ(r["err"], "IPC message from a foreign origin refused");
    }
    js(*launcher, "location.href = 'http://127.0.0.1:9/elsewhere'; return null;");
    EXPECT_EQ(js(*launcher, "await new Promise((r) => setTimeout(r, 500)); return location.origin;"),
              "vexa://localhost");
  }

  // The grant: granted operations run, others are refused naming the operation.
  {
    EXPECT_EQ(js(*launcher, "return window.__VEXA__.window.label;"), "launcher");
    EXPECT_EQ(
        js(*launcher, pre + "return await settle(window.__VEXA__.invoke('plugin:window|set_title', {title: 'x'}));"),
        "rejected: plugin:window|set_title not allowed on window `launcher`");
    EXPECT_EQ(js(*launcher, pre + "return await settle(window.__VEXA__.invoke('plugin:window|show', {}));"),
              "rejected: plugin:window|show not allowed on window `launcher`");
    EXPECT_EQ(js(*launcher, pre + "return await settle(window.__VEXA__.opener.openUrl('file:///etc/passwd'));"),
              "rejected: url file:///etc/passwd is not allowed");
    EXPECT_EQ(js(*launcher, pre + "return await settle(window.__VEXA__.invoke('plugin:window|scale_factor', {}));"),
              "rejected: plugin:window|scale_factor not allowed on window `launcher`");
    // A double press on a drag area of a fixed-size window changes nothing.
    EXPECT_EQ(js(*launcher, "return await window.__VEXA__.window.toggleMaximize();"), nullptr);
  }

  // Events emitted from this (non-main) thread reach only listening pages.
  {
    auto built = app.build_window(app.context().windows[1]);  // "main", hidden, transparent
    ASSERT_TRUE(built) << built.error();
    Window main = *built;
    EXPECT_FALSE(app.build_window(app.context().windows[1]));  // one window per label
    ASSERT_TRUE(test_support::wait_for_page(main));
    js(*launcher,
       "window.__got = []; window.__off = await window.__VEXA__.listen('test:ping', (e) => window.__got.push([e.event, "
       "e.payload])); return null;");
    js(main,
       "window.__got = []; window.__done = []; await window.__VEXA__.listen('test:done', (e) => "
       "window.__done.push(e.payload)); return null;");
    const std::string payload = json{{"n", 1}, {"s", "a\"b\\c\nd"}}.dump();
    ASSERT_TRUE(app.emit("test:ping", payload));
    ASSERT_TRUE(app.emit("test:done", "true"));
    EXPECT_FALSE(app.emit("bad name", "1"));
    EXPECT_FALSE(app.emit("bad.name", "1"));
    EXPECT_FALSE(app.emit("test:ping", "{not json"));
    EXPECT_TRUE(app.emit("nobody:listens", "null"));
    json got;
    wait_until([&] { return (got = js(*launcher, "return window.__got;")).size() >= 1; });
    EXPECT_EQ(got, json::array({json::array({"test:ping", json::parse(payload)})}));
    // "main" got its own event, so the ping (sent first) would have arrived too.
    wait_until([&] { return js(main, "return window.__done.length;") == 1; });
    EXPECT_EQ(js(main, "return window.__done.length;"), 1);
    EXPECT_EQ(js(main, "return window.__got.length;"), 0);
    // After unlisten nothing more arrives.
    js(*launcher,
       "await window.__off(); await window.__VEXA__.listen('test:done', () => window.__got.push('done')); return "
       "null;");
    ASSERT_TRUE(app.emit("test:ping", "2"));
    ASSERT_TRUE(app.emit("test:done", "null"));
    wait_until([&] { return js(*launcher, "return window.__got.length;") == 2; });
    EXPECT_EQ(js(*launcher, "return window.__got[1];"), "done");

    // Window operations and queries from this thread; X state read directly.
    auto xid = main.native_handle();
    ASSERT_TRUE(xid) << xid.error();
    auto webview_xid = main.webview_native_handle();
    ASSERT_TRUE(webview_xid);
    EXPECT_NE(*webview_xid, *xid);  // the transparent window's webview is a native child
    test_support::XConnection x;
    ASSERT_TRUE(x.get());
    Display* d = x.get();
    EXPECT_EQ(x.attributes(*xid).depth, 32);  // RGBA visual
    ASSERT_TRUE(main.set_ignore_cursor_events(true));
    ASSERT_TRUE(main.scale_factor());  // a query runs after the queued operation
    EXPECT_EQ(x.input_rectangles(*xid), 0);
    ASSERT_TRUE(main.set_ignore_cursor_events(false));
    ASSERT_TRUE(main.scale_factor());
    EXPECT_EQ(x.input_rectangles(*xid), 1);
    // Sized and placed while hidden, as the overlay is, then shown.
    ASSERT_TRUE(main.set_size(640, 360));
    ASSERT_TRUE(main.set_position(30, 40));
    ASSERT_TRUE(main.show());
    XWindowAttributes attrs{};
    std::pair<int, int> at;
    const bool placed = wait_until([&] {
      XSync(d, False);
      attrs = x.attributes(*xid);
      at = x.root_position(*xid);
      return attrs.width == 640 && attrs.height == 360 && at == std::pair{30, 40} && attrs.map_state == IsViewable;
    });
    EXPECT_TRUE(placed) << attrs.width << "x" << attrs.height << "+" << at.first << "+" << at.second << " map "
                        << attrs.map_state;
    // Sizes and positions that X cannot take are refused and change nothing;
    // the edges of X's range are taken.
    {
      const std::pair<double, double> sizes[] = {{0, 100},     {100, 0},     {-5, 100},    {0.4, 100},
                                                 {32768, 100}, {100, 65535}, {1e10, 1e10}, {-1e10, 100}};
      for (const auto& [width, height] : sizes) {
        auto refused = main.set_size(width, height);
        ASSERT_FALSE(refused) << width << " x " << height;
        EXPECT_TRUE(refused.error().starts_with("invalid window size ")) << refused.error();
      }
      const std::pair<double, double> positions[] = {{32768, 0}, {0, -32769}, {1e10, 0}, {0, -1e10}};
      for (const auto& [px, py] : positions) {
        auto refused = main.set_position(px, py);
        ASSERT_FALSE(refused) << px << ", " << py;
        EXPECT_TRUE(refused.error().starts_with("invalid window position ")) << refused.error();
      }
      EXPECT_EQ(main.set_size(0, 100).error(),
                "invalid window size 0 x 100: width and height must be finite numbers from 1 to 32767");
      EXPECT_EQ(main.set_position(32768, 0).error(),
                "invalid window position 32768, 0: x and y must be finite numbers from -32768 to 32767");
      const auto size = main.inner_size();
      const auto origin = main.inner_position();
      ASSERT_TRUE(size && origin);
      EXPECT_EQ(std::tuple(size->width, size->height, origin->x, origin->y), std::tuple(640u, 360u, 30, 40));
      ASSERT_TRUE(main.set_size(1, 1));
      ASSERT_TRUE(main.set_position(-32768, 32767));
      EXPECT_TRUE(wait_until([&] {
        XSync(d, False);
        attrs = x.attributes(*xid);
        return attrs.width == 1 && attrs.height == 1 && x.root_position(*xid) == std::pair{-32768, 32767};
      })) << attrs.width
          << "x" << attrs.height;
    }
    auto monitor = main.current_monitor();
    ASSERT_TRUE(monitor && *monitor);
    EXPECT_EQ((*monitor)->width, static_cast<std::uint32_t>(DisplayWidth(d, DefaultScreen(d))));
    EXPECT_EQ((*monitor)->scale_factor, 1.0);
    ASSERT_TRUE(main.close());
    wait_until([&] { return !main.is_alive(); });
    EXPECT_FALSE(main.is_alive());
    EXPECT_FALSE(main.set_focus());
    EXPECT_FALSE(app.get_window("main"));
  }

  // Hand-off to the main thread: tasks from one thread run in order; on the
  // main thread send runs inline and the proxy always queues.
  {
    wait_until([] { return early_task_thread != 0; });
    EXPECT_EQ(early_task_thread, 1);
    auto order = std::make_shared<std::vector<int>>();
    for (int i = 0; i < 100; ++i) post_main_thread_task([order, i] { order->push_back(i); });
    std::promise<std::pair<bool, bool>> inline_check;
    post_main_thread_task([&inline_check] {
      bool sent_ran = false, proxy_ran = false;
      (void)send_to_event_loop([&sent_ran] { sent_ran = true; });
      (void)post_event_loop_proxy([] {});
      (void)post_event_loop_proxy([&proxy_ran] { proxy_ran = true; });
      const bool proxy_was_deferred = !proxy_ran;
      inline_check.set_value({sent_ran, proxy_was_deferred});
    });
    const auto [sent_inline, proxy_deferred] = inline_check.get_future().get();
    EXPECT_TRUE(sent_inline);
    EXPECT_TRUE(proxy_deferred);
    std::vector<int> expected(100);
    for (int i = 0; i < 100; ++i) expected[i] = i;
    EXPECT_EQ(*order, expected);
  }

  finished = true;
}

TEST(Bridge, PageTalksToTheNativeSideThroughTheBridge) {
  std::atomic<bool> finished = false;
  auto status = test_support::run_driven_app(
      {.invoke_handler = handler, .before_driver = send_before_the_loop_runs, .exit_status = std::nullopt},
      [&finished](App app) {
        scenario(app, finished);  // returns early on a failed assertion
        EXPECT_TRUE(post_exit_request(3));
      });
  ASSERT_TRUE(status) << status.error();
  EXPECT_TRUE(finished);
  EXPECT_EQ(*status, 3);
  EXPECT_TRUE(event_loop_gone());
  EXPECT_FALSE(post_exit_request(0));
}

}  // namespace
}  // namespace vexa::platform
