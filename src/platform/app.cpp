/*
 * Builds the one application of the process, runs its GTK main loop and keeps its windows by
 * label. AppBuilder::build initialises X and GTK, fills an AppCore and stores it in a process-wide
 * slot; App objects are handles sharing that core. run then creates the start-up windows, calls
 * the setup hook, enters the loop and afterwards destroys the windows that remain. The window map
 * and the managed state each have their own mutex.
 */
#include "app.h"

#include "detail/app_core.h"
#include "detail/events.h"
#include "detail/loop_state.h"
#include "detail/main_thread_call.h"
#include "detail/uri_scheme.h"
#include "event_loop.h"
#include "x11/x_threads.h"

#include "detail/str_cat.h"

namespace vexa::platform {
namespace detail {
namespace {
std::shared_ptr<AppCore>& core_slot() {
  // This share is held until the process's statics are destroyed, so the core does not depend on
  // an App handle staying around.
  static std::shared_ptr<AppCore> core;
  return core;
}
}  // namespace

AppCore* app_core() { return core_slot().get(); }
std::shared_ptr<AppCore> app_core_shared() { return core_slot(); }
}  // namespace detail

App::App(std::shared_ptr<detail::AppCore> core) : core_(std::move(core)) {}

const AppContext& App::context() const { return core_->context; }

std::expected<int, std::string> App::run() {
  if (!is_main_thread()) return std::unexpected(std::string("the application must run on its main thread"));
  if (core_->running) return std::unexpected(std::string("the application is running already"));
  // Set before the first window is built and not reset here, so a run that failed during start-up
  // is refused the second time.
  core_->running = true;
  for (const WindowDefinition& definition : core_->context.windows) {
    if (!definition.create) continue;
    if (auto built = build_window(definition); !built) return std::unexpected(built.error());
  }
  if (core_->setup) {
    if (auto done = core_->setup(*this); !done) return std::unexpected(done.error());
  }
  // The last window may already be gone (closed by the hook); nothing would end the loop then.
  bool any_window;
  {
    // The lock ends with this block; held through gtk_main, it would block get_window and
    // build_window for as long as the loop runs.
    std::lock_guard lock(core_->windows_mutex);
    any_window = !core_->windows.empty();
  }
  if (any_window) gtk_main();
  cleanup_before_exit();
  detail::loop_state().mark_gone();
  // Tasks queued until then run now, so no caller waits for one forever.
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  return detail::loop_state().exit_code();
}

std::optional<Window> App::get_window(std::string_view label) const {
  std::lock_guard lock(core_->windows_mutex);
  auto it = core_->windows.find(label);
  if (it == core_->windows.end()) return std::nullopt;
  return Window(it->second);
}

std::expected<Window, std::string> App::build_window(const WindowDefinition& definition) {
  // Capturing by reference works because this call waits until the main thread has finished with
  // `definition`.
  return detail::call_on_main_thread([&]() -> std::expected<Window, std::string> {
    {
      std::lock_guard lock(core_->windows_mutex);
      if (core_->windows.contains(definition.label))
        return std::unexpected(detail::str_cat("a window labelled `", definition.label, "` already exists"));
    }
    // The host is created with windows_mutex released, since the mutex is not recursive and code
    // run during creation may look up a window.
    auto host = detail::create_window_host(definition);
    {
      std::lock_guard lock(core_->windows_mutex);
      core_->windows.emplace(definition.label, host);
    }
    return Window(host);
  });
}

std::expected<void, std::string> App::emit(std::string_view event, std::string payload_json) const {
  return detail::emit_event(*core_, std::nullopt, event, std::move(payload_json));
}

bool App::manage_erased(std::type_index type, std::shared_ptr<void> value) {
  std::lock_guard lock(core_->state_mutex);
  return core_->state.try_emplace(type, std::move(value)).second;
}

std::shared_ptr<void> App::state_erased(std::type_index type) const {
  std::lock_guard lock(core_->state_mutex);
  auto it = core_->state.find(type);
  return it == core_->state.end() ? nullptr : it->second;
}

void App::cleanup_before_exit() {
  // The hosts are copied out first, so that widgets are destroyed without the lock and a change to
  // the map cannot upset the loop. The shared pointers keep each host valid until its turn.
  std::vector<std::shared_ptr<detail::WindowHost>> hosts;
  {
    std::lock_guard lock(core_->windows_mutex);
    for (auto& [label, host] : core_->windows) hosts.push_back(host);
  }
  // `alive` is tested right before each destroy, so a window that has gone meanwhile is skipped.
  // The events this causes are then run here, because the main loop may have ended.
  for (auto& host : hosts)
    if (host->alive) gtk_widget_destroy(host->window);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::invoke_handler(InvokeHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

std::expected<App, std::string> AppBuilder::build(AppContext context) {
  if (detail::app_core()) return std::unexpected(std::string("an application exists already"));
  // XInitThreads has to come before other Xlib calls, and gtk_init_check makes some when it opens
  // the display.
  x11::init_x_threads();
  // Names the X class of the windows and the webview's data folder (local storage survives restarts there).
  if (!context.identity.package_name.empty()) g_set_prgname(context.identity.package_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected(std::string("cannot open the display"));
  detail::loop_state().set_main_thread();

  auto core = std::make_shared<detail::AppCore>();
  core->context = std::move(context);
  core->setup = std::move(setup_);
  core->handler = std::move(handler_);
  // GLib hands over ownership of the string, so the core takes its own copy before it is freed.
  gchar* key = g_uuid_string_random();
  core->ipc_key = key;
  g_free(key);
  core->web_context = webkit_web_context_get_default();
  // The address passed lies inside the core, where the context was moved above, and not in the
  // parameter, which ends with this call.
  detail::register_app_scheme(core->web_context, &core->context.assets);
  // Filled last, so app_core() does not show a half-built application, and a build that failed
  // earlier leaves the slot empty.
  detail::core_slot() = core;
  return App(core);
}

}  // namespace vexa::platform
