#include "launch_multi.h"

#include <optional>
#include <utility>

#include "platform/event_loop.h"
#include "platform/window_definition.h"
#include "overlay/overlay_open.h"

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
std::expected<void, std::string> build_and_set_up_overlay(const platform::App& app) {
  auto definition = main_definition(app);
  if (!definition) return std::unexpected(std::string("multi player window config missing"));
  platform::App builder = app;
  auto window = builder.build_window(*definition);
  if (!window) return std::unexpected(window.error());

  auto [sender, receiver] = make_setup_answer_channel();
  auto posted = platform::send_to_event_loop(
      [task = OverlaySetupTask{app, std::move(*window), std::move(sender)}]() mutable {
        run_overlay_setup_task(std::move(task));
      });
  if (!posted) return std::unexpected(posted.error());
  // The main thread never waits for this worker, so the wait cannot stall it.
  std::optional<SetupAnswer> answer = receiver.receive();
  if (!answer) return std::unexpected(std::string("receiving on a closed channel"));
  return std::move(*answer);
}

}  // namespace

void launch_multi_body(platform::App app, platform::Responder responder) {
  if (!app.get_window(kMainLabel)) {
    if (auto opened = build_and_set_up_overlay(app); !opened) {
      responder.reject(std::move(opened).error());
      return;
    }
  }
  if (auto launcher = app.get_window(kLauncherLabel)) (void)launcher->close();
  responder.resolve("null");
}

}  // namespace vexa
