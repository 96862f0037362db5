// The event loop: the GTK main loop on the process's main thread, and the ways
// other code hands work to it. Every window and webview belongs to that thread.
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <string>

namespace vexa::platform {

// A boxed one-shot function handed to the event-loop thread; it runs there
// exactly once, or never when its send fails.
using MainThreadTask = std::move_only_function<void()>;

// True on the thread that built the application (the event-loop thread).
bool is_main_thread();

// True once the event loop has ended; every send fails from then on.
bool event_loop_gone();

// Delivers a task to the event loop.
// - On the event-loop thread: runs it at once, before returning; succeeds.
// - On any other thread: queues it (many senders, first in first out) and wakes
//   the loop; succeeds once queued. The caller learns nothing of the outcome.
// Fails with "event loop is gone" once the loop has ended; the task is dropped.
std::expected<void, std::string> send_to_event_loop(MainThreadTask task);

// send_to_event_loop with a task; for senders that ignore the failure.
void post_main_thread_task(MainThreadTask task);

// Always queues the task, also on the event-loop thread (never runs inline).
// Fails only when the loop is gone, handing the task back.
std::expected<void, MainThreadTask> post_event_loop_proxy(MainThreadTask task);

// Runs `task` on the event-loop thread once `delay` has passed (a timer of
// the loop, no thread of its own). Dropped when the loop is gone by then.
void post_main_thread_task_after(std::chrono::milliseconds delay, MainThreadTask task);

// Queues an exit request: when the loop reaches it, the loop ends and the
// application's run returns `code`. False when the loop is gone (nothing queued).
bool post_exit_request(int code);

}  // namespace vexa::platform
