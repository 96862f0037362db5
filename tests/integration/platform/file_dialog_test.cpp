// The file-open dialog awaited from a worker: it appears with its title while
// the loop keeps running, as a modal child of the window that asked for it,
// and closing it answers "nothing chosen".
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

// Opens the dialog for `owner`, checks its parent, closes it as a window
// manager would and checks the answer.
void pick_and_close(const std::string& owner, ::Window want_parent) {
  std::promise<std::expected<std::optional<std::string>, std::string>> answer;
  auto result = answer.get_future();
  std::thread worker([&answer, owner] {
    answer.set_value(pick_file({"動画・音声を選択", {{"動画", {"mp4", "mkv"}}, {"音声", {"mp3"}}}}, owner));
  });
  test_support::XConnection x;
  ASSERT_TRUE(x.get());
  ::Window dialog = 0;
  test_support::wait_until([&] { return (dialog = x.mapped_window_named("動画・音声を選択")) != 0; });
  ASSERT_NE(dialog, 0u) << "dialog never appeared";
  EXPECT_EQ(x.transient_for(dialog), want_parent) << "owner `" << owner << "`";
  EXPECT_EQ(x.has_wm_state(dialog, "_NET_WM_STATE_MODAL"), want_parent != 0) << "owner `" << owner << "`";
  x.request_close(dialog);
  auto chosen = result.get();
  worker.join();
  ASSERT_TRUE(chosen) << chosen.error();
  EXPECT_FALSE(chosen->has_value());
  EXPECT_TRUE(test_support::wait_until([&] { return x.mapped_window_named("動画・音声を選択") == 0; }));
}

void scenario(App app) {
  auto launcher = app.get_window("launcher");
  ASSERT_TRUE(launcher);
  const ::Window launcher_xid = launcher->native_handle().value_or(0);
  ASSERT_NE(launcher_xid, 0u);
  pick_and_close("launcher", launcher_xid);
  pick_and_close("no such window", 0);
}

TEST(FileDialog, IsAModalChildOfItsOwnerAndClosedAnswersNothingChosen) {
  test_support::DrivenApp how;
  how.before_driver = [](App&) -> std::expected<void, std::string> {
    // Awaiting on the main thread would block the dialog itself.
    EXPECT_FALSE(pick_file({"x", {}}, "launcher"));
    return {};
  };
  auto status = test_support::run_driven_app(std::move(how), [](App app) { scenario(app); });
  EXPECT_EQ(status.value_or(-1), 0);
}

}  // namespace
}  // namespace vexa::platform
