#pragma once
// The real application in this process, with the embedded page: one
// application runs per process, so the test's body (the driver) runs on a
// thread of its own while this thread runs the main loop.
//
//   auto status = run_driven_app({.invoke_handler = invoke_handler}, [](platform::App app) {
//     auto launcher = app.get_window("launcher");
//     ...
//   });
//   ASSERT_TRUE(status) << status.error();

#include "platform/app.h"
#include "platform/event_loop.h"

#include <chrono>
#include <expected>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace vexa::test_support {

// The configuration the program itself runs with (the embedded page and the
// generated window definitions).
platform::AppContext default_app_context();

// The definition of the window labelled `label` in `context`, or an empty
// definition when there is none.
platform::WindowDefinition window_definition(const platform::AppContext& context, std::string_view label);

struct DrivenApp {
  platform::AppContext context = default_app_context();
  platform::InvokeHandler invoke_handler = {};  // none: every command is unknown
  // Runs on the main thread in the set-up hook before the driver starts; an
  // error fails the set-up.
  std::function<std::expected<void, std::string>(platform::App&)> before_driver = {};
  // Posted as the exit request when the driver returns; none when the driver
  // (or what it does) ends the application itself.
  std::optional<int> exit_status = 0;
};

// Builds the application, starts `driver` from its set-up hook, runs the main
// loop until the application ends, joins the driver and returns the loop's
// exit status (or why it could not be built or run).
std::expected<int, std::string> run_driven_app(DrivenApp how, std::function<void(platform::App)> driver);

// The launcher's page invokes launch_multi (not awaited: the launcher's page
// goes with its window before the answer); answers the overlay window "main"
// once the launcher is gone and the overlay's page has loaded, none when that
// did not happen within `limit`. From the driver thread.
std::optional<platform::Window> open_overlay(platform::App app, std::chrono::milliseconds limit);

// Runs `f` on the main thread, as the framework runs its listeners and
// operations, and waits for its result.
template <class F>
std::invoke_result_t<F> on_main_thread(F f) {
  using Result = std::invoke_result_t<F>;
  std::promise<Result> result;
  auto future = result.get_future();
  platform::post_main_thread_task([&] {
    if constexpr (std::is_void_v<Result>) {
      f();
      result.set_value();
    } else {
      result.set_value(f());
    }
  });
  return future.get();
}

// Waits until the main loop has handled every X event that the server had
// sent the program when it was called: the input that the test gave before
// it. False when that took longer than wait_until's limit.
bool wait_for_input_handled();

}  // namespace vexa::test_support
