// The file-open dialog awaited from a worker: it appears with its title while
// the loop keeps running, and closing it answers "nothing chosen".
#include "app_context.h"
#include "platform/app.h"
#include "platform/event_loop.h"
#include "platform/file_dialog.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <future>
#include <thread>

namespace vexa::platform {
namespace {

// The mapped top-level window named `title`, or 0.
::Window find_window(Display *d, const std::string &title) {
  ::Window root, parent, *children = nullptr;
  unsigned int n = 0;
  ::Window found = 0;
  XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n);
  for (unsigned int i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    XTextProperty name;
    if (!XGetWMName(d, children[i], &name)) continue;
    char **list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(d, &name, &list, &count) == Success && count > 0 && title == list[0])
      found = children[i];
    if (list) XFreeStringList(list);
    XFree(name.value);
  }
  if (children) XFree(children);
  return found;
}

void scenario() {
  std::promise<std::expected<std::optional<std::string>, std::string>> answer;
  auto result = answer.get_future();
  std::thread worker([&answer] {
    answer.set_value(pick_file({"動画・音声を選択", {{"動画", {"mp4", "mkv"}}, {"音声", {"mp3"}}}}));
  });
  Display *d = XOpenDisplay(nullptr);
  ASSERT_TRUE(d);
  ::Window dialog = 0;
  for (int i = 0; i < 600 && !(dialog = find_window(d, "動画・音声を選択")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_NE(dialog, 0u) << "dialog never appeared";
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = dialog;
  close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, dialog, False, NoEventMask, &close);
  XFlush(d);
  auto chosen = result.get();
  worker.join();
  XCloseDisplay(d);
  ASSERT_TRUE(chosen) << chosen.error();
  EXPECT_FALSE(chosen->has_value());
}

TEST(FileDialog, ClosedDialogAnswersNothingChosen) {
  std::thread driver;
  auto app = AppBuilder()
                 .setup([&](App &) -> std::expected<void, std::string> {
                   // Awaiting on the main thread would block the dialog itself.
                   EXPECT_FALSE(pick_file({"x", {}}));
                   driver = std::thread([] {
                     scenario();
                     post_exit_request(0);
                   });
                   return {};
                 })
                 .build(config::generate_app_context(config::make_asset_bundle()));
  ASSERT_TRUE(app) << app.error();
  auto status = app->run();
  if (driver.joinable()) driver.join();
  EXPECT_EQ(status.value_or(-1), 0);
}

}  // namespace
}  // namespace vexa::platform
