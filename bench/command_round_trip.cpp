// The command round trip from the page (invoke to answer) with four dropped
// tiles playing, against a bare echo through the same webview in the same run.
// Run: tests/run_x.sh build/bench/bench_command_round_trip (needs vexa_fixtures).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "embedded_context.h"
#include "ipc/app_overlay.h"
#include "ipc/dispatcher.h"
#include "platform/app.h"
#include "platform/event_loop.h"
#include "tile/tile_manager.h"
#include "tile/tile_status.h"
#include "overlay/overlay_window.h"

namespace {

using nlohmann::json;
using vexa::platform::App;
using vexa::platform::Window;

// The baseline: answered at once with its own arguments.
bool handler(App& app, vexa::platform::Invocation& call) {
  if (call.command == "bench_echo") {
    call.responder.resolve(call.body);
    return true;
  }
  if (call.command == "fetch_promo_content") return false;  // no network here
  return vexa::invoke_handler(app, call);
}

std::string script(Window window, const std::string& body) {
  std::promise<std::string> done;
  auto answer = done.get_future();
  window.run_script(body, [&](std::expected<std::string, std::string> r) { done.set_value(r ? *r : r.error()); });
  return answer.get();
}

// Per-call times in microseconds, measured in the page. The page's clock ticks
// in whole milliseconds, so each sample is the mean of a batch of sequential
// calls long enough to span several ticks.
constexpr int kBatch = 50;

std::vector<double> timings(Window window, const std::string& command, const std::string& args, int batches) {
  json times = json::parse(script(window, "const t = []; for (let b = 0; b < " + std::to_string(batches) +
                                              "; ++b) { const s = performance.now(); for (let i = 0; i < " +
                                              std::to_string(kBatch) + "; ++i) await window.__VEXA__.invoke('" +
                                              command + "', " + args + "); t.push((performance.now() - s) * 1000 / " +
                                              std::to_string(kBatch) + "); } return t;"));
  std::vector<double> out = times.get<std::vector<double>>();
  std::sort(out.begin(), out.end());
  return out;
}

double at(const std::vector<double>& sorted, double q) {
  return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * sorted.size()))];
}

void run(App app) {
  auto main = app.build_window(app.context().windows[1]);
  if (!main) return;
  for (int i = 0; i < 600 && script(*main, "return document.readyState === 'complete' && !!window.__VEXA__;") != "true";
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  (void)main->set_size(1920, 1080);
  (void)main->show();
  auto xid = main->native_handle();
  if (!xid) return;
  const std::shared_ptr<vexa::Overlay> overlay = vexa::app_overlay(app);
  overlay->adopt(std::make_shared<vexa::FrameworkOverlayWindow>(*main), static_cast<vexa::x11::WindowId>(*xid), 1.0,
                 vexa::ScreenRect{0, 0, 1920, 1080}, app);
  auto manager = overlay->tiles();
  std::thread([overlay] {
    vexa::tile_progress_poller([overlay](const vexa::TileStatus& s) { overlay->events().tile_status(s); },
                               overlay->tiles());
  }).detach();
  // Dropped onto the overlay, so that the page holds the tiles and draws
  // their controls, as in use.
  for (int i = 0; i < 4; ++i)
    overlay->events().file_drop(
        vexa::FileDrop{{std::string(VEXA_FIXTURES_DIR) + "/video_audio.mp4"}, 300.0 + 440 * i, 300});
  std::string id;
  for (int i = 0; i < 1200 && id.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (script(*main, "return document.querySelectorAll('.video-tile').length;") != "4") continue;
    auto tiles = manager->tile_map.lock();
    if (tiles->size() == 4) id = tiles->begin()->first;
  }
  const std::string args = json{{"id", id}, {"volume", 0.5}}.dump();
  const int batches = 200;
  timings(*main, "bench_echo", args, 10);  // warm-up
  std::vector<double> echo = timings(*main, "bench_echo", args, batches);
  std::vector<double> command = timings(*main, "tile_set_volume", args, batches);
  std::printf("round trip, %d batches of %d calls, four tiles playing (microseconds per call)\n", batches, kBatch);
  std::printf("  echo             median %8.1f  p99 %8.1f\n", at(echo, 0.5), at(echo, 0.99));
  std::printf("  tile_set_volume  median %8.1f  p99 %8.1f\n", at(command, 0.5), at(command, 0.99));
  std::printf("  ratio to echo    median %8.2f  p99 %8.2f\n", at(command, 0.5) / at(echo, 0.5),
              at(command, 0.99) / at(echo, 0.99));
}

}  // namespace

int main() {
  std::thread driver;
  auto app = vexa::platform::AppBuilder()
                 .invoke_handler(handler)
                 .setup([&](App& a) -> std::expected<void, std::string> {
                   driver = std::thread([a] {
                     run(a);
                     (void)vexa::platform::post_exit_request(0);
                   });
                   return {};
                 })
                 .build(vexa::config::generate_app_context(vexa::config::make_asset_bundle()));
  if (!app) return 1;
  auto status = app->run();
  driver.join();
  std::fflush(nullptr);
  std::_Exit(status.value_or(1));
}
