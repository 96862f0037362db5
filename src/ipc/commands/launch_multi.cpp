/*
 * Makes sure a window labelled "main" exists, then closes the launcher and resolves the request.
 * The window is built on the calling worker, but its set-up is posted to the event loop together
 * with a promise, and the worker blocks on the matching future until the answer arrives. A failure
 * on the way rejects the request and leaves the launcher open. This must not run on the event
 * loop's own thread, which would then wait for a task only it can run.
 */
#include "launch_multi.h"

#include <future>
#include <optional>
#include <utility>

#include "overlay/overlay_open.h"
#include "platform/event_loop.h"
#include "platform/window_definition.h"

namespace vexa {
namespace {

constexpr const char* kMainLabel = "main";
constexpr const char* kLauncherLabel = "launcher";

// The first definition labelled exactly "main".
std::optional<platform::WindowDefinition> main_definition(const platform::App& app) {
  for (const platform::WindowDefinition& definition : app.context().windows) {
    if (definition.label == kMainLabel) return definition;
  }
  return std::nullopt;
}

// Builds "main" and has the main thread set it up; the error text otherwise.
std::expected<void, std::string> build_and_set_up_overlay(std::shared_ptr<Overlay> overlay, const platform::App& app) {
  auto definition = main_definition(app);
  if (!definition) return std::unexpected(std::string("multi player window config missing"));
  platform::App builder = app;
  auto window = builder.build_window(*definition);
  if (!window) return std::unexpected(window.error());

  // The future has to be taken before the promise moves into the task, which from then on is its
  // sole owner.
  std::promise<SetupAnswer> answer;
  std::future<SetupAnswer> answered = answer.get_future();
  auto posted = platform::send_to_event_loop(
      [task = OverlaySetupTask{std::move(overlay), app, std::move(*window), std::move(answer)}]() mutable {
        run_overlay_setup_task(std::move(task));
      });
  if (!posted) return std::unexpected(posted.error());
  // The main thread never waits for this worker, so the wait cannot stall it.
  try {
    // If the task is destroyed without setting a value, the promise dies with it and get() throws
    // broken_promise, which becomes the error text below.
    return answered.get();
  } catch (const std::future_error&) {
    return std::unexpected(std::string("receiving on a closed channel"));
  }
}

}  // namespace

void launch_multi_body(std::shared_ptr<Overlay> overlay, platform::App app, platform::Responder responder) {
  if (!app.get_window(kMainLabel)) {
    if (auto opened = build_and_set_up_overlay(std::move(overlay), app); !opened) {
      responder.reject(std::move(opened).error());
      return;
    }
  }
  // Closing is best effort: its result is dropped and the request still resolves.
  if (auto launcher = app.get_window(kLauncherLabel)) (void)launcher->close();
  responder.resolve("null");
}

}  // namespace vexa
