// launch_multi with a configuration that has no window labelled exactly
// "main": the call is refused, nothing is built and the launcher stays.
#include "app_harness.h"
#include "ipc/app_overlay.h"
#include "ipc/dispatcher.h"
#include "page_script.h"
#include "platform/app.h"
#include "tile/tile_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace vexa {
namespace {

using platform::App;
using platform::Window;

// A failed ASSERT returns from this function at once, so `finished` turns true only when every
// step has been reached.
void scenario(App app, std::atomic<bool>& finished) {
  auto launcher = app.get_window("launcher");
  ASSERT_TRUE(launcher);
  ASSERT_TRUE(test_support::wait_for_page(*launcher));
  EXPECT_EQ(test_support::settled_invoke(*launcher, "launch_multi"), "rejected: multi player window config missing");
  EXPECT_TRUE(launcher->is_alive());
  EXPECT_EQ(launcher->is_visible(), true);
  // The two near-miss labels are looked up as well, so a match that ignored case or took a prefix,
  // and built that window, would show here.
  EXPECT_FALSE(app.get_window("main"));
  EXPECT_FALSE(app.get_window("Main"));
  EXPECT_FALSE(app.get_window("mainx"));
  EXPECT_FALSE(app_overlay(app)->tiles());
  finished = true;
}

TEST(LaunchMulti, OnlyADefinitionLabelledExactlyMainCounts) {
  platform::AppContext context = test_support::default_app_context();
  // Indexes 0 and 1 are read below, so a shorter list must stop the test here.
  ASSERT_EQ(context.windows.size(), 2u);
  platform::WindowDefinition other_case = context.windows[1];
  other_case.label = "Main";
  platform::WindowDefinition longer = context.windows[1];
  longer.label = "mainx";
  // The entry at index 1 survives only as its two relabelled copies, which differ from "main" in
  // case and in length.
  context.windows = {context.windows[0], other_case, longer};

  std::atomic<bool> finished = false;
  auto status = test_support::run_driven_app({.context = std::move(context), .invoke_handler = invoke_handler},
                                             [&finished](App a) { scenario(a, finished); });
  ASSERT_TRUE(status) << status.error();
  // A good status alone would not show that the scenario ran to its last line.
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace vexa
