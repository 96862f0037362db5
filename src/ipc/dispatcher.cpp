/*
 * Routes a page's command by name to a table entry that pairs a reader, which takes the values,
 * with a body, which does the work. invoke_handler finds the entry and runs it; take_and_run then
 * reads the values, calls the body and passes its outcome to finish, which answers through the
 * call's responder. Entries made by `here` do this on the calling thread, those made by
 * `on_worker` inside a worker task. A body that returns nothing has taken over the duty to answer.
 */
#include "dispatcher.h"

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_overlay.h"
#include "commands/leaving.h"
#include "commands/launch_multi.h"
#include "commands/overlay_commands.h"
#include "commands/pick_video_file.h"
#include "platform/worker_pool.h"
#include "records.h"
#include "remote/fetch_promo_content.h"
#include "tile/tile_ab_loop.h"
#include "tile/tile_placement.h"
#include "tile/tile_playback.h"
#include "tile/tile_stacking.h"
#include "tile/tile_view.h"

namespace vexa {
namespace {

using platform::App;
using platform::Invocation;
using Check = std::function<std::expected<void, std::string>(const CommandCall&)>;

// What a body may use besides its values.
struct Env {
  App& app;
  Invocation& call;
  // A body whose work outlasts the call must copy this pointer or move out what it needs, because
  // the Env itself ends with take_and_run.
  const std::shared_ptr<Overlay>& overlay;
};

// These two overloads let finish handle bodies that fail with plain text as well as those that
// fail with a TileError.
std::string error_text(const std::string& text) { return text; }
std::string error_text(const TileError& error) { return error.text(); }

nlohmann::ordered_json answer_json(bool value) { return value; }
nlohmann::ordered_json answer_json(double value) { return value; }
nlohmann::ordered_json answer_json(const std::optional<std::string>& text) {
  // An empty optional becomes JSON null, while an empty string stays a string. For pick_video_file
  // this is how the page tells a cancelled dialog from a chosen path.
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json();
}
template <class Record>
nlohmann::ordered_json answer_json(const Record& record) {
  // Reached for types without an exact overload above, so a new kind of answer needs either a
  // to_json or its own answer_json.
  return to_json(record);
}

// Sends a body's outcome: its value as JSON (null for none), or its error text.
template <class T, class E>
void finish(platform::Responder& responder, const std::expected<T, E>& result) {
  if (!result) {
    responder.reject(error_text(result.error()));
  } else if constexpr (std::is_void_v<T>) {
    // A void outcome has no value to dereference, hence the branch at compile time and the literal
    // JSON text.
    responder.resolve("null");
  } else {
    responder.resolve(write_json(answer_json(*result)));
  }
}

// Takes the values with `read`; the first refusal rejects the call and the
// body does not run. Otherwise `body(env, values)` runs; it answers the call
// itself when it returns nothing, else its outcome is the answer.
template <class Read, class Body>
void take_and_run(App& app, Invocation& call, const Read& read, const Body& body) {
  // This local copy keeps the overlay alive until the body returns, which matters most on a worker
  // thread.
  std::shared_ptr<Overlay> overlay = app_overlay(app);
  auto values =
      read(CommandCall{call.command, ArgReader::from_body(call.command, call.body, call.raw_body), overlay->tiles()});
  if (!values) {
    call.responder.reject(std::move(values).error());
    return;
  }
  Env env{app, call, overlay};
  // The body's return type decides who answers. A void body, as for tile_create, may already have
  // moved the responder away, so finish must not be called after it.
  if constexpr (std::is_void_v<decltype(body(env, *values))>) {
    body(env, *values);
  } else {
    finish(call.responder, body(env, *values));
  }
}

template <class Read>
Check check_of(Read read) {
  // Uses the same reader as the run function, so both refuse the same arguments with the same
  // text; the values read are dropped.
  return [read](const CommandCall& call) -> std::expected<void, std::string> {
    auto values = read(call);
    if (!values) return std::unexpected(std::move(values).error());
    return {};
  };
}

// Answered on the calling (main) thread.
template <class Read, class Body>
Command here(std::string_view name, Read read, Body body) {
  // The reader and body are captured by value because the table outlives the make_commands call
  // that created them.
  return {name, check_of(read), [read, body](App& app, Invocation& call) { take_and_run(app, call, read, body); }};
}

// The call moves into a worker task of the async runtime, which takes the
// values and answers when the body ends.
template <class Read, class Body>
Command on_worker(std::string_view name, Read read, Body body) {
  return {name, check_of(read), [read, body](App& app, Invocation& call) {
            // The task owns copies of the app handle, reader and body, and takes the call over, so
            // nothing in it refers to the caller's stack. The caller must not use `call`
            // afterwards. The lambda is mutable because take_and_run needs non-const references.
            platform::spawn_worker_task(
                [app, read, body, call = std::move(call)]() mutable { take_and_run(app, call, read, body); });
          }};
}

// Commands with no values.
std::expected<bool, std::string> nothing(const CommandCall&) { return true; }

// The returned reader keeps only a view of the key, so the key must outlive the table; string
// literals, as used below, do.
auto number(std::string_view key) {
  return [key](const CommandCall& c) { return read_tile_number(c, key); };
}
auto number_pair(std::string_view first, std::string_view second) {
  return [first, second](const CommandCall& c) { return read_tile_number_pair(c, first, second); };
}
// Asks for no tile manager, so the commands using this reader are not refused for lack of one.
std::expected<bool, std::string> enabled_flag(const CommandCall& c) { return c.args.boolean("enabled"); }

// The commands whose only value after the manager is `id`.
template <class Body>
auto on_tile(Body body) {
  // Fits functions taking a manager and an identifier; the function's own result type passes
  // through to finish.
  return [body](Env&, const TileIdArgs& a) { return body(*a.manager, a.id); };
}

// To add a command, pair its reader with a body whose parameter matches what the reader yields,
// and choose `on_worker` when the body waits, as the file dialog does. Names must be unique, since
// find_command stops at the first match.
std::vector<Command> make_commands() {
  return {
      here("exit_app", read_manager,
           [](Env& env, const std::shared_ptr<TileManager>& manager) {
             // The empty success returned after this call is what makes finish answer null.
             exit_app(env.app, *manager);
             return std::expected<void, std::string>{};
           }),
      // The calling window is the first value, before the manager.
      {"get_screen_info", check_of(read_manager),
       [](App& app, Invocation& call) {
         // Looked up before take_and_run, so an unknown window is refused before a missing manager
         // is.
         std::optional<platform::Window> window = app.get_window(call.window_label);
         if (!window) {
           call.responder.reject(calling_window_text(call.window_label));
           return;
         }
         // Capturing `window` by reference works because take_and_run calls this lambda before it
         // returns.
         take_and_run(app, call, read_manager, [&](Env&, const std::shared_ptr<TileManager>& manager) {
           return get_screen_info(*window, *manager);
         });
       }},
      // Answered later, on the main thread, once libmpv has opened the file.
      here("tile_create", read_tile_create,
           [](Env& env, const TileCreateArgs& a) {
             // The responder moves into the callback, so it outlives this call and the answer can
             // be sent once the result is known.
             tile_create(
                 env.overlay, a.manager, a.path, a.x, a.y, a.width, a.height,
                 [responder = std::move(env.call.responder)](
                     const std::expected<TileInfo, std::string>& result) mutable { finish(responder, result); });
           }),
      here("tile_destroy", read_tile_id, on_tile(tile_destroy)),
      here("tile_activate", read_tile_id, on_tile(activate_tile)),
      here("set_click_passthrough", enabled_flag,
           [](Env& env, bool enabled) { return set_click_passthrough(*env.overlay, enabled); }),
      here("tile_move", read_tile_move,
           [](Env&, const TilePointArgs& a) { return tile_move(*a.manager, a.id, a.x, a.y); }),
      here("tile_resize", read_tile_resize,
           [](Env&, const TileRectArgs& a) { return tile_resize(*a.manager, a.id, a.x, a.y, a.width, a.height); }),
      here("tile_toggle_expand", read_tile_id, on_tile(tile_toggle_expand)),
      here("tile_play", read_tile_id, on_tile(tile_play)),
      here("tile_pause", read_tile_id, on_tile(tile_pause)),
      here("tile_toggle_playback", read_tile_id, on_tile(toggle_tile_playback)),
      here("tile_set_volume", number("volume"),
           [](Env&, const TileNumberArgs& a) { return tile_set_volume(*a.manager, a.id, a.value); }),
      here("tile_set_loop", read_tile_flag,
           [](Env&, const TileFlagArgs& a) { return tile_set_loop(*a.manager, a.id, a.enabled); }),
      here("tile_seek", number("sec"),
           [](Env&, const TileNumberArgs& a) { return tile_seek(*a.manager, a.id, a.value); }),
      here("tile_set_ab_loop", read_tile_ab_loop,
           [](Env&, const TileAbLoopArgs& a) { return tile_set_ab_loop(*a.manager, a.id, a.enabled, a.a, a.b); }),
      here("tile_set_ab_a", read_tile_id, on_tile(tile_set_ab_a)),
      here("tile_set_ab_b", read_tile_id, on_tile(tile_set_ab_b)),
      here("tile_clear_ab_a", read_tile_id, on_tile(tile_clear_ab_a)),
      here("tile_clear_ab_b", read_tile_id, on_tile(tile_clear_ab_b)),
      here("tile_set_rotation", number("degrees"),
           [](Env&, const TileNumberArgs& a) { return tile_set_rotation(*a.manager, a.id, a.value); }),
      here("tile_set_zoom", read_tile_zoom,
           [](Env&, const TileZoomArgs& a) { return tile_set_zoom(*a.manager, a.id, a.zoom_percent); }),
      here("tile_set_pan", number_pair("panX", "panY"),
           [](Env&, const TileNumberPairArgs& a) { return tile_set_pan(*a.manager, a.id, a.first, a.second); }),
      here("tile_nudge_pan", number_pair("dx", "dy"),
           [](Env&, const TileNumberPairArgs& a) { return tile_nudge_pan(*a.manager, a.id, a.first, a.second); }),
      here("set_emergency_stop_enabled", enabled_flag,
           [](Env& env, bool enabled) {
             // The new value replaces the old one whatever it was, and the page gets null either
             // way.
             env.overlay->emergency_stop_flag.exchange(enabled);
             return std::expected<void, std::string>{};
           }),
      here("launch_solo", read_launch_solo,
           [](Env& env, const LaunchSoloArgs& a) { return launch_solo(env.app, a.path, a.emergency_stop); }),
      on_worker("pick_video_file", nothing,
                [](Env& env, bool) { return pick_video_file(*env.overlay, env.call.window_label); }),
      on_worker("fetch_promo_content", read_promo,
                [](Env&, const PromoArgs& a) {
                  return fetch_promo_content(PromoRequest{a.text_url, a.image_url, a.image_fallback_urls});
                }),
      on_worker("launch_multi", nothing,
                [](Env& env, bool) { launch_multi_body(env.overlay, env.app, std::move(env.call.responder)); }),
  };
}

}  // namespace

std::span<const Command> commands() {
  // Built once, on the first call, and not changed afterwards, so the spans and Command pointers
  // handed out stay valid.
  static const std::vector<Command> table = make_commands();
  return table;
}

const Command* find_command(std::string_view name) {
  for (const Command& command : commands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::string calling_window_text(std::string_view label) {
  return "webview `" + std::string(label) + "` is not the own webview of a window of that label";
}

bool invoke_handler(App& app, Invocation& call) {
  const Command* command = find_command(call.command);
  // The lookup only reads the name, which leaves an unknown call intact for the framework.
  if (!command) return false;
  // May move the call into a task, so `call` must not be read after this line.
  command->run(app, call);
  return true;
}

}  // namespace vexa
