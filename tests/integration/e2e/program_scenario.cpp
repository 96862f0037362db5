#include "program_scenario.h"

#include "app_harness.h"
#include "app/run_app.h"
#include "platform/x11/x_threads.h"

#include <gtest/gtest.h>

namespace vexa::e2e {

void run_program_scenario(const std::function<void(platform::App)>& scenario, platform::InvokeHandler commands) {
  x11::init_x_threads();
  bool finished = false;
  auto status = test_support::run_driven_app(
      {.invoke_handler = std::move(commands), .before_driver = setup_launcher_window}, [&](platform::App app) {
        scenario(app);  // returns early on a failed assertion
        finished = true;
      });
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(finished);
}

}  // namespace vexa::e2e
