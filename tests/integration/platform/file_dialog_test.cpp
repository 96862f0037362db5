// The file-open dialog awaited from a worker: it appears with its title while
// the loop keeps running, and closing it answers "nothing chosen".
#include "app_harness.h"
#include "platform/app.h"
#include "platform/event_loop.h"
#include "platform/file_dialog.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib defines macros such as None and Bool.
#include "x_state.h"
#include "wait_until.h"

#include <chrono>
#include <future>
#include <thread>

namespace vexa::platform {
namespace {

void scenario() {
  std::promise<std::expected<std::optional<std::string>, std::string>> answer;
  auto result = answer.get_future();
  std::thread worker([&answer] {
    answer.set_value(pick_file({"動画・音声を選択", {{"動画", {"mp4", "mkv"}}, {"音声", {"mp3"}}}}));
  });
  test_support::XConnection x;
  ASSERT_TRUE(x.get());
  ::Window dialog = 0;
  test_support::wait_until([&] { return (dialog = x.mapped_window_named("動画・音声を選択")) != 0; },
                           std::chrono::seconds(30));
  ASSERT_NE(dialog, 0u) << "dialog never appeared";
  x.request_close(dialog);
  auto chosen = result.get();
  worker.join();
  ASSERT_TRUE(chosen) << chosen.error();
  EXPECT_FALSE(chosen->has_value());
}

TEST(FileDialog, ClosedDialogAnswersNothingChosen) {
  test_support::DrivenApp how;
  how.before_driver = [](App &) -> std::expected<void, std::string> {
    // Awaiting on the main thread would block the dialog itself.
    EXPECT_FALSE(pick_file({"x", {}}));
    return {};
  };
  auto status = test_support::run_driven_app(std::move(how), [](App) { scenario(); });
  EXPECT_EQ(status.value_or(-1), 0);
}

}  // namespace
}  // namespace vexa::platform
