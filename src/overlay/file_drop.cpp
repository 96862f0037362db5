#include "file_drop.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "ipc/events.h"
#include "layering.h"
#include "media_path/media_path.h"
#include "overlay_state.h"
#include "passthrough.h"
#include "passthrough_state.h"
#include "platform/event_loop.h"
#include "platform/page_path.h"
#include "platform/x11/monotonic_sleep.h"

namespace vexa {
namespace {

constexpr std::chrono::milliseconds kLeaveGrace{250};

void send(const platform::App& app, EventMessage message) {
  (void)app.emit(message.name, std::move(message.payload));
}

void send_hint(const platform::App& app, std::optional<std::string_view> hint) {
  send(app, drag_hint_event(hint ? std::optional<std::string>(std::string(*hint)) : std::nullopt));
}

void drag_entered(const platform::App& app) {
  drag_generation.fetch_add(1);
  drag_active.exchange(true);
  // On the main thread the post runs at once, before the hint goes out.
  platform::post_main_thread_task(suspend_surface_passthrough_task);
  send_hint(app, kDropHereHint);
}

void dropped(const platform::App& app, const platform::Window& window, const platform::DragDrop& drop) {
  send_hint(app, std::nullopt);
  drag_active.exchange(false);
  if (passthrough_enabled.load()) (void)apply_passthrough_to_surfaces(true);
  FileDrop payload;
  for (const std::string& path : drop.paths) {
    if (auto accepted = map_dropped_path(path)) payload.paths.push_back(std::move(*accepted));
  }
  if (payload.paths.empty()) {
    send_hint(app, kDropVideoHint);
    return;
  }
  const auto scale = window.scale_factor();
  const double s = scale ? std::max(*scale, 0.01) : 1.0;
  payload.x = drop.position.x / s;
  payload.y = drop.position.y / s;
  send(app, file_drop_event(payload));
}

void left(const platform::App& app) {
  send_hint(app, std::nullopt);
  const std::uint64_t generation = drag_generation.load();
  try {
    std::thread(drop_hint_reset_thread, generation).detach();
  } catch (const std::system_error&) {
    // Without the reset thread the drag state ends with the next drop,
    // click-through switch or tile removal.
  }
}

}  // namespace

std::optional<std::string> map_dropped_path(std::string_view path) {
  // A folder normalises too and goes on with the rest: the tile's creation
  // refuses it with its text, so the user learns why it gave no tile.
  auto normalized = normalize_media_path(path);
  if (!normalized) return std::nullopt;
  return platform::page_path(*normalized);
}

void on_overlay_drag_drop(const platform::App& app, const platform::Window& window,
                          const platform::WindowEvent& event) {
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, platform::DragEnter> || std::is_same_v<E, platform::DragOver>) {
          drag_entered(app);
        } else if constexpr (std::is_same_v<E, platform::DragDrop>) {
          dropped(app, window, e);
        } else if constexpr (std::is_same_v<E, platform::DragLeave>) {
          left(app);
        }
      },
      event);
}

void register_overlay_drag_drop(platform::App app, platform::Window window) {
  platform::Window listened = window;
  listened.on_window_event([app = std::move(app), window = std::move(window)](const platform::WindowEvent& event) {
    on_overlay_drag_drop(app, window, event);
  });
}

void suspend_surface_passthrough_task() {
  const auto* slot = main_window_slot.get();
  if (!slot) return;
  OverlayWindow& window = **slot;
  if (!window.set_ignore_cursor_events(false)) return;
  auto hwnd = window.native_handle();
  if (!hwnd) return;
  set_child_surfaces_transparent(*hwnd, false);
  raise_non_surface_children(*hwnd);
}

void drop_hint_reset_thread(std::uint64_t generation) {
  x11::sleep_for(kLeaveGrace);
  platform::post_main_thread_task([generation] { end_left_drag(generation); });
}

void end_left_drag(std::uint64_t generation) {
  if (drag_generation.load() != generation) return;
  drag_active.exchange(false);
  if (!passthrough_enabled.load()) return;
  passthrough_epoch.fetch_add(1);
  (void)apply_passthrough_to_surfaces(true);
}

}  // namespace vexa
