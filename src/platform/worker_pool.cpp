#include "worker_pool.h"

#include <glib.h>

#include <mutex>

namespace vexa::platform {
namespace {

using Task = std::move_only_function<void()>;

void run_task(gpointer data, gpointer) {
  auto* task = static_cast<Task*>(data);
  (*task)();
  delete task;
}

GThreadPool* pool() {
  static GThreadPool* instance = [] {
    // Unbounded (-1): a task never queues behind blocked ones. Non-exclusive
    // threads are started on demand and shared with GLib's other pools.
    return g_thread_pool_new(run_task, nullptr, -1, FALSE, nullptr);
  }();
  return instance;
}

}  // namespace

void spawn_worker_task(std::move_only_function<void()> task) {
  g_thread_pool_push(pool(), new Task(std::move(task)), nullptr);
}

}  // namespace vexa::platform
