/*
 * Hands a key from the thread that calls ask to the thread that runs serve, and waits a limited
 * time for the verdict, with the shared fields guarded by one mutex.
 */
#include "key_handoff.h"

namespace vexa {

bool KeyHandoff::ask(const x11::KeyEvent& key) {
  std::unique_lock lock(mutex_);
  if (!serving_) return false;
  const std::uint64_t number = ++asked_;
  pending_ = key;
  waiting_ = number;
  cv_.notify_all();
  const bool answered = cv_.wait_for(lock, kKeyVerdictTimeout, [&] { return answered_ >= number; });
  // Withdrawn when unanswered: a late verdict for it is dropped.
  waiting_ = 0;
  pending_.reset();
  return answered && verdict_;
}

void KeyHandoff::serve(const std::function<KeyVerdict(const x11::KeyEvent&)>& judge) {
  std::unique_lock lock(mutex_);
  serving_ = true;
  for (;;) {
    cv_.wait(lock, [&] { return pending_.has_value(); });
    const x11::KeyEvent key = *pending_;
    const std::uint64_t number = asked_;
    pending_.reset();
    // Unlocked so that ask can give up while judge is still working.
    lock.unlock();
    KeyVerdict verdict = judge(key);
    lock.lock();
    // act runs with the lock held, so ask cannot withdraw the key between this test and the
    // answer: a key is either withdrawn and not acted on, or acted on and answered.
    if (waiting_ != number) continue;
    if (verdict.act) verdict.act();
    answered_ = number;
    verdict_ = verdict.swallow;
    cv_.notify_all();
  }
}

}  // namespace vexa
