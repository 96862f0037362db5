#pragma once
// The multi player: start-up and the event loop.

#include "embedded_context.h"
#include "platform/app.h"

#include <functional>

#include <expected>
#include <string>

namespace vexa {

// Builds the application context on a thread of its own (8 MiB stack), builds
// the application with the command handler and the setup hook, and runs the
// event loop on this (the main) thread until the process ends. Exit statuses:
// the loop's code (0), or 101 after a fatal start-up error written to standard
// error ("Failed to setup app: {}" when a start-up window or the hook fails).
[[noreturn]] void run_app();

// run_app with another setup hook in place of setup_launcher_window (tests).
[[noreturn]] void run_app_with_setup(platform::SetupHook hook);

// Makes the application context from the embedded assets.
using ContextGenerator = std::function<platform::AppContext(config::AssetBundle)>;

// Runs `generate` on the context thread (8 MiB stack, named "app-context")
// and waits for it. Any failure of it (an exception of any kind) writes
// "generated application context panicked during creation: {what}", then
// "creating the application context failed", and ends the process with 101;
// so do a thread that cannot be created or joined (with their own lines).
platform::AppContext build_app_context_on_thread(ContextGenerator generate);

// The setup hook: sets the embedded icon on the window "launcher"; succeeds
// without doing anything when there is none.
std::expected<void, std::string> setup_launcher_window(platform::App& app);

}  // namespace vexa
