#include "event_loop.h"

#include "detail/loop_state.h"

#include <glib.h>

#include <memory>

namespace vexa::platform {
namespace {

gboolean run_boxed_task(gpointer data) {
  auto* task = static_cast<MainThreadTask*>(data);
  (*task)();
  return G_SOURCE_REMOVE;
}

void free_boxed_task(gpointer data) { delete static_cast<MainThreadTask*>(data); }

// An idle source is always dispatched by the loop's own thread. (From another
// thread g_main_context_invoke_full runs the task on the caller when no thread
// holds the context, as before the loop starts: in the set-up hook.)
void queue_idle_task(MainThreadTask task) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_boxed_task, new MainThreadTask(std::move(task)), free_boxed_task);
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

}  // namespace

bool is_main_thread() { return detail::loop_state().is_main_thread(); }

bool event_loop_gone() { return detail::loop_state().gone(); }

std::expected<void, std::string> send_to_event_loop(MainThreadTask task) {
  if (event_loop_gone()) return std::unexpected(std::string("event loop is gone"));
  if (is_main_thread()) {
    task();
    return {};
  }
  // One FIFO with the proxy's tasks.
  if (!detail::loop_state().queue_unless_gone([&] { queue_idle_task(std::move(task)); }))
    return std::unexpected(std::string("event loop is gone"));
  return {};
}

void post_main_thread_task(MainThreadTask task) { (void)send_to_event_loop(std::move(task)); }

std::expected<void, MainThreadTask> post_event_loop_proxy(MainThreadTask task) {
  // Never inline, also on the loop's thread.
  if (!detail::loop_state().queue_unless_gone([&] { queue_idle_task(std::move(task)); }))
    return std::unexpected(std::move(task));
  return {};
}

void post_main_thread_task_after(std::chrono::milliseconds delay, MainThreadTask task) {
  (void)detail::loop_state().queue_unless_gone([&] {
    GSource* source = g_timeout_source_new(static_cast<guint>(delay.count()));
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, run_boxed_task, new MainThreadTask(std::move(task)), free_boxed_task);
    g_source_attach(source, nullptr);
    g_source_unref(source);
  });
}

bool post_exit_request(int code) {
  return post_event_loop_proxy([code] { detail::loop_state().request_exit(code); }).has_value();
}

}  // namespace vexa::platform
