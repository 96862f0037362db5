#include "program_scenario.h"

#include "app_harness.h"
#include "ipc/dispatcher.h"
#include "lib/run_app.h"
#include "overlay_page.h"
#include "page_script.h"
#include "platform/x_threads.h"

#include "wait_until.h"

#include <gtest/gtest.h>

namespace vexa::e2e {

void run_program_scenario(const std::function<void(platform::App)> &scenario) {
  platform::init_x_threads();
  bool finished = false;
  auto status = test_support::run_driven_app(
      {.invoke_handler = invoke_handler, .before_driver = setup_launcher_window}, [&](platform::App app) {
        scenario(app);  // returns early on a failed assertion
        finished = true;
      });
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(finished);
}

std::optional<platform::Window> open_overlay(platform::App app) {
  constexpr auto kLong = std::chrono::seconds(60);
  auto launcher = app.get_window("launcher");
  if (!launcher || !test_support::wait_for_page(*launcher, kLong) || !click_element(*launcher, ".modes .mode"))
    return std::nullopt;
  std::optional<platform::Window> main;
  if (!test_support::wait_until([&] { return !launcher->is_alive() && (main = app.get_window("main")).has_value(); },
                                kLong) ||
      !test_support::wait_for_page(*main, kLong))
    return std::nullopt;
  return main;
}

}  // namespace vexa::e2e
