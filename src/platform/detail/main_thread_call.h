// Runs a function on the main thread and returns its result: at once on the
// main thread, otherwise queued and waited for. Fails when the loop is gone.
#pragma once

#include "event_loop.h"

#include <expected>
#include <future>
#include <string>
#include <type_traits>

namespace vexa::platform::detail {

template <class F>
auto call_on_main_thread(F&& f) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  if (is_main_thread()) return f();
  std::promise<R> promise;
  auto future = promise.get_future();
  // The promise lives in the task: a task dropped unrun breaks it, which ends
  // the wait below.
  auto sent = send_to_event_loop([&f, promise = std::move(promise)]() mutable { promise.set_value(f()); });
  if (!sent) return std::unexpected(sent.error());
  try {
    return future.get();
  } catch (const std::future_error&) {
    return std::unexpected(std::string("event loop is gone"));
  }
}

}  // namespace vexa::platform::detail
