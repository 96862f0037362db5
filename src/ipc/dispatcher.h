#pragma once
// The program's command handler: the one entry through which the pages'
// commands reach the native side, and the one table of its 29 commands.
//
// For each command it matches the name exactly, takes the command's values in
// their fixed order (the calling window and the tile manager from the
// framework, the rest from the arguments by key), runs the body and answers
// once: the body's value as JSON, or a rejection with a text. The first
// value that cannot be taken rejects the call with its refusal and the body
// does not run:
//   "invalid args `{key}` for command `{command}`: {inner}"  (see ipc/args.h)
//   unmanaged_state_text(command)  for `manager` before the overlay is open
//   calling_window_text(label)     when the calling webview is not its
//                                  window's own webview
// A failing body rejects with its own text (a tile error's display text).
//
// pick_video_file, fetch_promo_content and launch_multi run on a worker of
// the async runtime: the call is moved into the task, which takes the
// values and answers when the body ends. tile_create takes its values and
// starts on the calling (main) thread, and is answered later on it, once
// libmpv has opened the file on a worker. The other 25 run on the calling
// (main) thread and are answered before invoke_handler returns.

#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "command_values.h"
#include "platform/app.h"
#include "platform/invocation.h"

namespace vexa {

// One command of the table.
struct Command {
  std::string_view name;
  // Takes the command's values from `call` as running it would, and nothing
  // more: success, or the refusal the call would be answered with.
  std::function<std::expected<void, std::string>(const CommandCall& call)> check;
  // Takes the values and runs the body; answers the call, now or later.
  std::function<void(platform::App& app, platform::Invocation& call)> run;
};

// The 29 commands, in a fixed order.
std::span<const Command> commands();

// The command named exactly `name`, or nullptr.
const Command* find_command(std::string_view name);

// True for the 29 names (the call is answered or handed to a task); false
// for any other name, leaving the call untouched for the framework to
// reject with "Command {name} not found".
bool invoke_handler(platform::App& app, platform::Invocation& call);

// "webview `{label}` is not the own webview of a window of that label"
std::string calling_window_text(std::string_view label);

}  // namespace vexa
