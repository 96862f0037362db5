/*
 * Starts the multi player and stays with it until the process ends. The context is generated on a
 * short-lived thread, then moved into the application builder together with the setup hook and the
 * command handler. The event loop then runs on the calling thread, and its status ends the
 * process. Failures at any of these stages go through fatal.
 */
#include "run_app.h"

#include "embedded_context.h"
#include "ipc/dispatcher.h"
#include "platform/app_exit.h"
#include "window_icon.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

namespace vexa {
namespace {

// Sits on the starting thread's stack and reaches the worker by pointer, so the join must come
// before the struct is read or goes out of scope.
struct ContextJob {
  ContextGenerator generate;
  config::AssetBundle bundle;
  // Stays empty when generate throws; that is how the starting thread learns of the failure.
  std::optional<platform::AppContext> context;
};

void* app_context_thread(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  // Whatever the failure, it must not unwind out of the thread (which would
  // abort the process): its line is written and the caller ends with 101.
  try {
    job->context = job->generate(std::move(job->bundle));
  } catch (const std::bad_alloc&) {
    std::fputs("generated application context panicked during creation: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "generated application context panicked during creation: %s\n", e.what());
  } catch (...) {
    std::fputs("generated application context panicked during creation\n", stderr);
  }
  return nullptr;
}

[[noreturn]] void fatal(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  platform::end_process(101);
}

}  // namespace

platform::AppContext build_app_context_on_thread(ContextGenerator generate) {
  ContextJob job{std::move(generate), config::make_asset_bundle(), std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u * 1024u * 1024u);
  pthread_t thread;
  const int created = pthread_create(&thread, &attr, app_context_thread, &job);
  pthread_attr_destroy(&attr);
  // The pthread calls return their error number instead of setting errno, so strerror gets the
  // result itself.
  if (created != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(created));
  // Linux accepts at most 15 characters here; this name has 11.
  pthread_setname_np(thread, "app-context");
  if (const int joined = pthread_join(thread, nullptr); joined != 0)
    fatal(std::string("joining the application context thread failed: ") + std::strerror(joined));
  if (!job.context) fatal("creating the application context failed");
  return std::move(*job.context);
}

void run_app() { run_app_with_setup(setup_launcher_window); }

void run_app_with_setup(platform::SetupHook hook) {
  platform::AppContext context = build_app_context_on_thread(config::generate_app_context);
  auto app = platform::AppBuilder().setup(std::move(hook)).invoke_handler(invoke_handler).build(std::move(context));
  if (!app) fatal("error while running the application: " + app.error());
  auto status = app->run();
  if (!status) fatal("Failed to setup app: " + status.error());
  platform::end_process(*status);
}

std::expected<void, std::string> setup_launcher_window(platform::App& app) {
  auto launcher = app.get_window(config::launcher_label);
  // A missing launcher window counts as success, so start-up goes on.
  if (!launcher) return {};
  return config::set_embedded_window_icon(*launcher);
}

}  // namespace vexa
