#pragma once
// A process-wide cell that is filled at most once and never cleared, so that
// threads started later can reach what the overlay opening set up without
// being handed it.

#include <atomic>
#include <optional>
#include <utility>

namespace vexa {

template <class T>
class WriteOnceSlot {
 public:
  // Takes `value` when the slot is empty; otherwise drops it (released at
  // once) and keeps the first value. Answers whether the value was taken.
  bool offer(T value) {
    int expected = kEmpty;
    if (!state_.compare_exchange_strong(expected, kWriting)) return false;
    value_.emplace(std::move(value));
    state_.store(kFull, std::memory_order_release);
    return true;
  }

  // The held value, or nullptr while the slot is empty (or still being filled
  // by a concurrent first offer, which counts as empty).
  const T* get() const {
    if (state_.load(std::memory_order_acquire) != kFull) return nullptr;
    return &*value_;
  }

 private:
  static constexpr int kEmpty = 0;
  static constexpr int kWriting = 1;
  static constexpr int kFull = 2;
  std::atomic<int> state_{kEmpty};
  std::optional<T> value_;
};

}  // namespace vexa
