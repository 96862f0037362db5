#include "program_scenario.h"

#include "app_harness.h"
#include "app/run_app.h"
#include "ipc/app_overlay.h"
#include "platform/x11/x_threads.h"
#include "tile/tile_lifecycle.h"

#include <gtest/gtest.h>

namespace vexa::e2e {

void run_program_scenario(const std::function<void(platform::App)>& scenario, platform::InvokeHandler commands) {
  x11::init_x_threads();
  bool finished = false;
  auto status = test_support::run_driven_app(
      {.invoke_handler = std::move(commands), .before_driver = setup_launcher_window}, [&](platform::App app) {
        scenario(app);  // returns early on a failed assertion
        finished = true;
        // The program's tiles go before it ends, as when the user leaves it;
        // a player left running would render into a window that the ending
        // loop destroys under it.
        if (auto overlay = app_overlay(app))
          if (auto tiles = overlay->tiles()) test_support::on_main_thread([&] { destroy_all_tiles(*tiles); });
      });
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(finished);
}

}  // namespace vexa::e2e
