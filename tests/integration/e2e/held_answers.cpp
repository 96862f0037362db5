/*
 * Diverts one command's calls into a queue and replays them through the normal dispatcher on
 * release; requests from the driver thread hop to the main thread, so no lock guards the state.
 */
#include "held_answers.h"

#include "app_harness.h"
#include "ipc/dispatcher.h"

namespace vexa::e2e {

platform::InvokeHandler HeldAnswers::handler() {
  return [this](platform::App& app, platform::Invocation& call) {
    if (!holding_ || call.command != command_) return invoke_handler(app, call);
    held_.push_back({app, std::move(call)});
    return true;
  };
}

void HeldAnswers::hold() {
  test_support::on_main_thread([this] { holding_ = true; });
}

int HeldAnswers::waiting() {
  return test_support::on_main_thread([this] { return static_cast<int>(held_.size()); });
}

void HeldAnswers::let_go() {
  test_support::on_main_thread([this] {
    // Cleared first, so a call made during the replay cannot grow the vector being iterated.
    holding_ = false;
    for (Held& h : held_) invoke_handler(h.app, h.call);
    held_.clear();
  });
}

}  // namespace vexa::e2e
