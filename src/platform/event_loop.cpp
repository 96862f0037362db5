#include "event_loop.h"

#include "detail/loop_state.h"

#include <glib.h>

#include <memory>

namespace vexa::platform {
namespace {

gboolean run_boxed_task(gpointer data) {
  auto *task = static_cast<MainThreadTask *>(data);
  (*task)();
  return G_SOURCE_REMOVE;
}

void free_boxed_task(gpointer data) { delete static_cast<MainThreadTask *>(data); }

}  // namespace

bool is_main_thread() { return detail::loop_state().is_main_thread(); }

bool event_loop_gone() { return detail::loop_state().gone(); }

std::expected<void, std::string> send_to_event_loop(MainThreadTask task) {
  if (event_loop_gone()) return std::unexpected(std::string("event loop is gone"));
  if (is_main_thread()) {
    task();
    return {};
  }
  // Same priority as the proxy's idle sources, so both queues stay in one FIFO.
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_boxed_task,
                             new MainThreadTask(std::move(task)), free_boxed_task);
  return {};
}

void post_main_thread_task(MainThreadTask task) { (void)send_to_event_loop(std::move(task)); }

std::expected<void, MainThreadTask> post_event_loop_proxy(MainThreadTask task) {
  if (event_loop_gone()) return std::unexpected(std::move(task));
  // g_main_context_invoke_full would run inline on the owner thread; an idle
  // source is always dispatched later by the loop.
  GSource *source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_boxed_task, new MainThreadTask(std::move(task)), free_boxed_task);
  g_source_attach(source, nullptr);
  g_source_unref(source);
  return {};
}

bool post_exit_request(int code) {
  return post_event_loop_proxy([code] { detail::loop_state().request_exit(code); }).has_value();
}

}  // namespace vexa::platform
