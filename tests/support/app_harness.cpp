#include "app_harness.h"

#include "embedded_context.h"
#include "page_script.h"
#include "wait_until.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <thread>

namespace vexa::test_support {

platform::AppContext default_app_context() { return config::generate_app_context(config::make_asset_bundle()); }

platform::WindowDefinition window_definition(const platform::AppContext& context, std::string_view label) {
  for (const auto& d : context.windows)
    if (d.label == label) return d;
  return {};
}

bool wait_for_input_handled() {
  // The round trip brings every event the server has sent into GDK's queue,
  // which hands them out one a turn of the loop: once a later look finds it
  // empty, the events of the first look are through.
  return wait_until([] {
    return on_main_thread([] {
      gdk_display_sync(gdk_display_get_default());
      return !gdk_events_pending();
    });
  });
}

std::optional<platform::Window> open_overlay(platform::App app, std::chrono::milliseconds limit) {
  auto launcher = app.get_window("launcher");
  if (!launcher || !wait_for_page(*launcher, limit)) return std::nullopt;
  page_script(*launcher, "window.__VEXA__.invoke('launch_multi'); return null;");
  std::optional<platform::Window> main;
  if (!wait_until([&] { return !launcher->is_alive() && (main = app.get_window("main")).has_value(); }, limit))
    return std::nullopt;
  if (!wait_for_page(*main, limit)) return std::nullopt;
  return main;
}

std::expected<int, std::string> run_driven_app(DrivenApp how, std::function<void(platform::App)> driver) {
  std::thread thread;
  platform::AppBuilder builder;
  if (how.invoke_handler) builder.invoke_handler(std::move(how.invoke_handler));
  auto app = builder
                 .setup([&](platform::App& a) -> std::expected<void, std::string> {
                   if (how.before_driver)
                     if (auto ready = how.before_driver(a); !ready) return ready;
                   thread = std::thread([a, &driver, exit_status = how.exit_status] {
                     driver(a);  // returns early on a failed assertion
                     // A driver that failed before it could end the application
                     // ends it here, so the test reports instead of hanging.
                     if (exit_status)
                       (void)platform::post_exit_request(*exit_status);
                     else if (::testing::Test::HasFatalFailure())
                       (void)platform::post_exit_request(1);
                   });
                   return {};
                 })
                 .build(std::move(how.context));
  if (!app) return std::unexpected(app.error());
  auto status = app->run();
  if (thread.joinable()) thread.join();
  return status;
}

}  // namespace vexa::test_support
