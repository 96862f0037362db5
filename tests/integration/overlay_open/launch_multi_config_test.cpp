// launch_multi with a configuration that has no window labelled exactly
// "main": the call is refused, nothing is built and the launcher stays.
#include "app_context.h"
#include "ipc/dispatcher.h"
#include "platform/app.h"
#include "platform/event_loop.h"
#include "tile/tile_manager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace vexa {
namespace {

using nlohmann::json;
using platform::App;
using platform::Window;

// Blocks until the script's callback has fulfilled the promise; that wait also keeps `done` alive
// while the callback refers to it.
json js(Window window, const std::string &body) {
  std::promise<std::expected<std::string, std::string>> done;
  auto answer = done.get_future();
  window.run_script(body, [&done](std::expected<std::string, std::string> r) { done.set_value(std::move(r)); });
  auto result = answer.get();
  // An object never equals the boolean and the string the callers expect, so a failed script fails
  // their comparison.
  if (!result) return json{{"script_error", result.error()}};
  return json::parse(*result);
}

// A failed ASSERT only returns from this function, so `finished` stays false and tells the test
// body.
void scenario(App app, std::atomic<bool> &finished) {
  auto launcher = app.get_window("launcher");
  ASSERT_TRUE(launcher);
  bool loaded = false;
  // Up to 500 tries with 20 ms between them give the page about 10 seconds or more to load.
  for (int i = 0; i < 500 && !loaded; ++i) {
    loaded = js(*launcher, "return !!window.__VEXA__ && document.readyState === 'complete';") == json(true);
    if (!loaded) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(loaded);
  EXPECT_EQ(js(*launcher, R"(
      return await window.__VEXA__.invoke('launch_multi').then(
        (v) => 'resolved: ' + JSON.stringify(v), (e) => 'rejected: ' + e);)"),
            "rejected: multi player window config missing");
  EXPECT_TRUE(launcher->is_alive());
  EXPECT_EQ(launcher->is_visible(), true);
  EXPECT_FALSE(app.get_window("main"));
  EXPECT_FALSE(app.get_window("Main"));
  EXPECT_FALSE(app.get_window("mainx"));
  EXPECT_FALSE(app.state<TileManager>());
  finished = true;
}

TEST(LaunchMulti, OnlyADefinitionLabelledExactlyMainCounts) {
  platform::AppContext context = config::generate_app_context(config::make_asset_bundle());
  ASSERT_EQ(context.windows.size(), 2u);
  // Copies of windows[1] that differ only in label: "Main" would pass a comparison ignoring case,
  // "mainx" one looking only at the prefix.
  platform::WindowDefinition other_case = context.windows[1];
  other_case.label = "Main";
  platform::WindowDefinition longer = context.windows[1];
  longer.label = "mainx";
  context.windows = {context.windows[0], other_case, longer};

  std::atomic<bool> finished = false;
  std::thread driver;
  auto app = platform::AppBuilder()
                 .invoke_handler(invoke_handler)
                 .setup([&](App &a) -> std::expected<void, std::string> {
                   // The scenario blocks on scripts, so it runs beside the event loop; the exit
                   // request follows even an early return, so that run() can end.
                   driver = std::thread([a, &finished] {
                     scenario(a, finished);
                     platform::post_exit_request(0);
                   });
                   return {};
                 })
                 .build(std::move(context));
  ASSERT_TRUE(app) << app.error();
  auto status = app->run();
  // Joined before the ASSERT below, since destroying a joinable thread terminates the process; it
  // is not joinable if setup never ran.
  if (driver.joinable()) driver.join();
  ASSERT_TRUE(status) << status.error();
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace vexa
