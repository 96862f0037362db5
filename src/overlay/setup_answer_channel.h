#pragma once
// The one-answer channel between launch_multi, which waits on a worker of the
// async runtime, and the overlay set-up on the main thread. The sender goes
// with the set-up task; when the task is dropped without answering, the
// sender goes with it and the waiting side learns that the channel closed.

#include <condition_variable>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace vexa {

// Success, or the failure's text.
using SetupAnswer = std::expected<void, std::string>;

namespace detail {
struct SetupAnswerState {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<SetupAnswer> answer;
  bool sender_gone = false;
  bool receiver_gone = false;
};
}  // namespace detail

class SetupAnswerSender {
 public:
  explicit SetupAnswerSender(std::shared_ptr<detail::SetupAnswerState> state) : state_(std::move(state)) {}
  SetupAnswerSender(SetupAnswerSender&&) noexcept = default;
  SetupAnswerSender& operator=(SetupAnswerSender&& other) noexcept {
    close();
    state_ = std::move(other.state_);
    return *this;
  }
  ~SetupAnswerSender() { close(); }

  // Hands over the answer; the first one counts. False when the receiver is
  // gone (the answer is dropped).
  bool send(SetupAnswer answer) {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    if (state_->receiver_gone || state_->answer) return false;
    state_->answer = std::move(answer);
    state_->changed.notify_all();
    return true;
  }

 private:
  void close() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      state_->sender_gone = true;
    }
    state_->changed.notify_all();
    state_.reset();
  }
  std::shared_ptr<detail::SetupAnswerState> state_;
};

class SetupAnswerReceiver {
 public:
  explicit SetupAnswerReceiver(std::shared_ptr<detail::SetupAnswerState> state) : state_(std::move(state)) {}
  SetupAnswerReceiver(SetupAnswerReceiver&&) noexcept = default;
  SetupAnswerReceiver& operator=(SetupAnswerReceiver&&) = delete;
  ~SetupAnswerReceiver() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->receiver_gone = true;
  }

  // Blocks, with no time limit, until the answer arrives (it is returned) or
  // the sender is gone without sending (nothing is returned).
  std::optional<SetupAnswer> receive() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->answer.has_value() || state_->sender_gone; });
    if (!state_->answer) return std::nullopt;
    return std::move(state_->answer);
  }

 private:
  std::shared_ptr<detail::SetupAnswerState> state_;
};

inline std::pair<SetupAnswerSender, SetupAnswerReceiver> make_setup_answer_channel() {
  auto state = std::make_shared<detail::SetupAnswerState>();
  return {SetupAnswerSender(state), SetupAnswerReceiver(state)};
}

}  // namespace vexa
