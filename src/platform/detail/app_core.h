// The application's process-wide state behind the App handle.
#pragma once

#include "app.h"
#include "detail/window_host.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace vexa::platform::detail {

struct AppCore {
  AppContext context;
  SetupHook setup;
  InvokeHandler handler;
  std::string ipc_key;  // per-run secret known only to our own pages' bridge

  WebKitWebContext* web_context = nullptr;

  mutable std::mutex windows_mutex;
  std::map<std::string, std::shared_ptr<WindowHost>, std::less<>> windows;

  // Page subscriptions: window label -> event name -> handler ids.
  mutable std::mutex subscriptions_mutex;
  std::map<std::string, std::map<std::string, std::set<std::uint64_t>>, std::less<>> subscriptions;

  mutable std::mutex state_mutex;
  std::unordered_map<std::type_index, std::shared_ptr<void>> state;

  bool running = false;
};

// The one application of the process, or null before build.
AppCore* app_core();
std::shared_ptr<AppCore> app_core_shared();

}  // namespace vexa::platform::detail
