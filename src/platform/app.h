// The webview application: built once per process from an AppContext on the
// main thread, then run there. A page invokes commands through the bridge
// script; names beginning "plugin:" are the framework's own operations (judged
// by the grant), every other name goes to the program's command handler.
//
// Usage:
//   auto app = AppBuilder().setup(hook).invoke_handler(handler).build(std::move(ctx));
//   int status = app ? app->run().value_or(101) : 101;
#pragma once

#include "app_context.h"
#include "invocation.h"
#include "window.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

namespace vexa::platform {

namespace detail {
struct AppCore;
}

class App;

// Runs once on the main thread when the loop starts, after the start-up windows
// exist. An error ends start-up.
using SetupHook = std::function<std::expected<void, std::string>(App&)>;

// Receives every program command on the main thread. Returns true when it took
// the call (answered it, or moved its responder on to answer later, e.g. from a
// worker); false when it does not know the name, leaving `call` untouched: the
// framework then rejects it with "Command {name} not found".
using InvokeHandler = std::function<bool(App&, Invocation& call)>;

class App {
 public:
  explicit App(std::shared_ptr<detail::AppCore> core);

  // Creates every window whose definition has `create` set, in order, calls the
  // setup hook, then runs the event loop until an exit request or the closing
  // of the last window. Returns the exit code (0 after the last window closed),
  // or the error of a start-up window or of the hook, without running the loop.
  // Main thread only; once per process.
  std::expected<int, std::string> run();

  const AppContext& context() const;

  // The window registered under `label`, if any. Any thread.
  std::optional<Window> get_window(std::string_view label) const;

  // Builds the window a definition describes (hidden when it says so) and
  // registers it under its label. On another thread the work is done on the
  // main thread and this call waits for it. Errors: a window of that label
  // exists already; the event loop is gone.
  std::expected<Window, std::string> build_window(const WindowDefinition& definition);

  // Sends an event to every webview whose page listens for `event`; `payload`
  // is JSON text, written once. Any thread; delivery happens on the main
  // thread. Error: the name holds a character other than letters, digits,
  // '-', '/', ':' and '_' (the event is not sent). No listener: success.
  std::expected<void, std::string> emit(std::string_view event, std::string payload_json) const;

  // Managed state: one value per type; the first registration wins (returns
  // false and keeps the registered one otherwise). Any thread.
  template <class T>
  bool manage(std::shared_ptr<T> value) {
    return manage_erased(typeid(T), std::static_pointer_cast<void>(std::move(value)));
  }
  // The registered value of type T, or null.
  template <class T>
  std::shared_ptr<T> state() const {
    return std::static_pointer_cast<T>(state_erased(typeid(T)));
  }

  // Closes every window and webview now; for an exit whose request could not
  // be queued. Main thread.
  void cleanup_before_exit();

 private:
  bool manage_erased(std::type_index type, std::shared_ptr<void> value);
  std::shared_ptr<void> state_erased(std::type_index type) const;

  std::shared_ptr<detail::AppCore> core_;
};

class AppBuilder {
 public:
  AppBuilder& setup(SetupHook hook);
  AppBuilder& invoke_handler(InvokeHandler handler);
  // Initialises X (XInitThreads) and GTK on this thread, which becomes the
  // event-loop thread, and registers the asset scheme. Once per process.
  // Error: no display can be opened, or an application exists already.
  std::expected<App, std::string> build(AppContext context);

 private:
  SetupHook setup_;
  InvokeHandler handler_;
};

}  // namespace vexa::platform
