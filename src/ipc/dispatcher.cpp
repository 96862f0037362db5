#include "dispatcher.h"

#include <optional>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "commands/ab_loop_commands.h"
#include "commands/command_args.h"
#include "commands/exit_commands.h"
#include "commands/geometry_commands.h"
#include "commands/launch_multi.h"
#include "commands/lifecycle_commands.h"
#include "commands/pick_video_file.h"
#include "commands/playback_commands.h"
#include "commands/view_commands.h"
#include "ipc/json_writer.h"
#include "ipc/records.h"
#include "platform/worker_pool.h"
#include "remote/fetch_promo_content.h"
#include "tile/tile_manager.h"
#include "overlay/overlay_state.h"

namespace vexa {
namespace {

using platform::App;
using platform::Invocation;

ArgReader argument_reader(const Invocation& call) {
  if (call.raw_body) return ArgReader(call.command, BytesPayload{});
  // Text that is not JSON counts, like any non-object, as having no members.
  nlohmann::json body = nlohmann::json::parse(call.body, nullptr, false);
  if (body.is_discarded()) body = nullptr;
  return ArgReader(call.command, std::move(body));
}

CommandCall command_call(const App& app, const Invocation& call) {
  return CommandCall{call.command, argument_reader(call), app.state<TileManager>()};
}

std::string error_text(const std::string& text) { return text; }
std::string error_text(const TileError& error) { return error.text(); }

nlohmann::ordered_json answer_json(bool value) { return value; }
nlohmann::ordered_json answer_json(double value) { return value; }
nlohmann::ordered_json answer_json(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json();
}
template <class Record>
nlohmann::ordered_json answer_json(const Record& record) {
  return to_json(record);
}

// Sends a body's outcome: its value as JSON (null for none), or its error text.
template <class T, class E>
void finish(platform::Responder& responder, const std::expected<T, E>& result) {
  if (!result) {
    responder.reject(error_text(result.error()));
  } else if constexpr (std::is_void_v<T>) {
    responder.resolve("null");
  } else {
    responder.resolve(write_json(answer_json(*result)));
  }
}

// Takes the values with `read`; the first refusal rejects the call and the
// body does not run.
template <class Read, class Body>
void run(const App& app, Invocation& call, Read read, Body body) {
  const CommandCall values_from = command_call(app, call);
  auto values = read(values_from);
  if (!values) {
    call.responder.reject(std::move(values).error());
    return;
  }
  finish(call.responder, body(*values));
}

using Handler = void (*)(App&, Invocation&);

struct Route {
  std::string_view name;
  Handler handler;
};

void on_exit_app(App& app, Invocation& call) {
  run(app, call, read_manager, [&](const std::shared_ptr<TileManager>& manager) {
    exit_app(app, *manager);
    return std::expected<void, std::string>{};
  });
}

void on_get_screen_info(App& app, Invocation& call) {
  std::optional<platform::Window> window = app.get_window(call.window_label);
  if (!window) {
    call.responder.reject(calling_window_text(call.window_label));
    return;
  }
  run(app, call, read_manager,
      [&](const std::shared_ptr<TileManager>& manager) { return get_screen_info(*window, *manager); });
}

// Answered later, on the main thread, once libmpv has opened the file.
void on_tile_create(App& app, Invocation& call) {
  auto values = read_tile_create(command_call(app, call));
  if (!values) {
    call.responder.reject(std::move(values).error());
    return;
  }
  tile_create(app, std::move(values->manager), values->path, values->x, values->y, values->width, values->height,
              [responder = std::move(call.responder)](const std::expected<TileInfo, std::string>& result) mutable {
                finish(responder, result);
              });
}

void on_set_click_passthrough(App& app, Invocation& call) {
  run(app, call, [](const CommandCall& c) { return c.args.boolean("enabled"); },
      [&](bool enabled) { return set_click_passthrough(app, enabled); });
}

void on_tile_move(App& app, Invocation& call) {
  run(app, call, read_tile_move, [](const TilePointArgs& a) { return tile_move(*a.manager, a.id, a.x, a.y); });
}

void on_tile_resize(App& app, Invocation& call) {
  run(app, call, read_tile_resize,
      [](const TileRectArgs& a) { return tile_resize(*a.manager, a.id, a.x, a.y, a.width, a.height); });
}

// The commands whose only value after the manager is `id`.
template <auto Body>
void on_tile_id(App& app, Invocation& call) {
  run(app, call, read_tile_id, [](const TileIdArgs& a) { return Body(*a.manager, a.id); });
}

// The commands that take one float after `id`, under `Key`.
template <auto Body>
void on_tile_number(App& app, Invocation& call, std::string_view key) {
  run(app, call, [key](const CommandCall& c) { return read_tile_number(c, key); },
      [](const TileNumberArgs& a) { return Body(*a.manager, a.id, a.value); });
}

void on_tile_set_loop(App& app, Invocation& call) {
  run(app, call, read_tile_flag, [](const TileFlagArgs& a) { return tile_set_loop(*a.manager, a.id, a.enabled); });
}

void on_tile_set_ab_loop(App& app, Invocation& call) {
  run(app, call, read_tile_ab_loop,
      [](const TileAbLoopArgs& a) { return tile_set_ab_loop(*a.manager, a.id, a.enabled, a.a, a.b); });
}

void on_tile_set_zoom(App& app, Invocation& call) {
  run(app, call, read_tile_zoom,
      [](const TileZoomArgs& a) { return tile_set_zoom(*a.manager, a.id, a.zoom_percent); });
}

void on_tile_set_pan(App& app, Invocation& call) {
  run(app, call, [](const CommandCall& c) { return read_tile_number_pair(c, "panX", "panY"); },
      [](const TileNumberPairArgs& a) { return tile_set_pan(*a.manager, a.id, a.first, a.second); });
}

void on_tile_nudge_pan(App& app, Invocation& call) {
  run(app, call, [](const CommandCall& c) { return read_tile_number_pair(c, "dx", "dy"); },
      [](const TileNumberPairArgs& a) { return tile_nudge_pan(*a.manager, a.id, a.first, a.second); });
}

void on_set_emergency_stop_enabled(App& app, Invocation& call) {
  run(app, call, [](const CommandCall& c) { return c.args.boolean("enabled"); }, [](bool enabled) {
    emergency_stop_flag.exchange(enabled);
    return std::expected<void, std::string>{};
  });
}

void on_launch_solo(App& app, Invocation& call) {
  run(app, call, read_launch_solo,
      [&](const LaunchSoloArgs& a) { return launch_solo(app, a.path, a.emergency_stop); });
}

// The asynchronous three: the call moves into a worker task, which takes the
// values and answers when the body ends.
void on_pick_video_file(App&, Invocation& call) {
  platform::spawn_worker_task(
      [call = std::move(call)]() mutable { finish(call.responder, pick_video_file(call.window_label)); });
}

void on_fetch_promo_content(App& app, Invocation& call) {
  platform::spawn_worker_task([app, call = std::move(call)]() mutable {
    run(app, call, read_promo, [](const PromoArgs& a) {
      return fetch_promo_content(PromoRequest{a.text_url, a.image_url, a.image_fallback_urls});
    });
  });
}

void on_launch_multi(App& app, Invocation& call) {
  platform::spawn_worker_task(
      [app, call = std::move(call)]() mutable { launch_multi_body(app, std::move(call.responder)); });
}

const Route kRoutes[] = {
    {"exit_app", on_exit_app},
    {"get_screen_info", on_get_screen_info},
    {"tile_create", on_tile_create},
    {"tile_destroy", on_tile_id<tile_destroy>},
    {"tile_activate", on_tile_id<tile_activate>},
    {"set_click_passthrough", on_set_click_passthrough},
    {"tile_move", on_tile_move},
    {"tile_resize", on_tile_resize},
    {"tile_toggle_expand", on_tile_id<tile_toggle_expand>},
    {"tile_play", on_tile_id<tile_play>},
    {"tile_pause", on_tile_id<tile_pause>},
    {"tile_toggle_playback", on_tile_id<tile_toggle_playback_command>},
    {"tile_set_volume", [](App& a, Invocation& c) { on_tile_number<tile_set_volume>(a, c, "volume"); }},
    {"tile_set_loop", on_tile_set_loop},
    {"tile_seek", [](App& a, Invocation& c) { on_tile_number<tile_seek>(a, c, "sec"); }},
    {"tile_set_ab_loop", on_tile_set_ab_loop},
    {"tile_set_ab_a", on_tile_id<tile_set_ab_a>},
    {"tile_set_ab_b", on_tile_id<tile_set_ab_b>},
    {"tile_clear_ab_a", on_tile_id<tile_clear_ab_a>},
    {"tile_clear_ab_b", on_tile_id<tile_clear_ab_b>},
    {"tile_set_rotation", [](App& a, Invocation& c) { on_tile_number<tile_set_rotation>(a, c, "degrees"); }},
    {"tile_set_zoom", on_tile_set_zoom},
    {"tile_set_pan", on_tile_set_pan},
    {"tile_nudge_pan", on_tile_nudge_pan},
    {"set_emergency_stop_enabled", on_set_emergency_stop_enabled},
    {"launch_solo", on_launch_solo},
    {"pick_video_file", on_pick_video_file},
    {"fetch_promo_content", on_fetch_promo_content},
    {"launch_multi", on_launch_multi},
};

}  // namespace

std::string calling_window_text(std::string_view label) {
  return "webview `" + std::string(label) + "` is not the own webview of a window of that label";
}

bool invoke_handler(App& app, Invocation& call) {
  for (const Route& route : kRoutes) {
    if (route.name == call.command) {
      route.handler(app, call);
      return true;
    }
  }
  return false;
}

}  // namespace vexa
