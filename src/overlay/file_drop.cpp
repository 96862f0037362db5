#include "file_drop.h"

#include <algorithm>
#include <chrono>
#include <type_traits>
#include <utility>
#include <vector>

#include "media_path/media_path.h"
#include "passthrough.h"
#include "platform/event_loop.h"
#include "platform/page_path.h"

namespace vexa {
namespace {

constexpr std::chrono::milliseconds kLeaveGrace{250};

void drag_entered(Overlay& overlay) {
  overlay.drag_generation.fetch_add(1);
  overlay.drag_active.exchange(true);
  // On the main thread the post runs at once, before the hint goes out.
  platform::post_main_thread_task(
      [overlay = overlay.shared_from_this()] { suspend_surface_passthrough_task(*overlay); });
  overlay.events().drag_hint(kDropHereHint);
}

void dropped(Overlay& overlay, const platform::Window& window, const platform::DragDrop& drop) {
  overlay.events().drag_hint(std::nullopt);
  overlay.drag_active.exchange(false);
  if (overlay.passthrough_enabled.load()) (void)apply_passthrough_to_surfaces(overlay, true);
  FileDrop payload;
  for (const std::string& path : drop.paths) {
    if (auto accepted = map_dropped_path(path)) payload.paths.push_back(std::move(*accepted));
  }
  if (payload.paths.empty()) {
    overlay.events().drag_hint(kDropVideoHint);
    return;
  }
  const auto scale = window.scale_factor();
  const double s = scale ? std::max(*scale, 0.01) : 1.0;
  payload.x = drop.position.x / s;
  payload.y = drop.position.y / s;
  overlay.events().file_drop(payload);
}

void left(Overlay& overlay) {
  overlay.events().drag_hint(std::nullopt);
  // The loop's timer runs the end where the Enter, Over and click-through
  // switches run, so that none of them can slip in between its test and its
  // change.
  platform::post_main_thread_task_after(
      kLeaveGrace, [overlay = overlay.shared_from_this(), generation = overlay.drag_generation.load()] {
        end_left_drag(*overlay, generation);
      });
}

}  // namespace

std::optional<std::string> map_dropped_path(std::string_view path) {
  // A folder normalises too and goes on with the rest: the tile's creation
  // refuses it with its text, so the user learns why it gave no tile.
  auto normalized = normalize_media_path(path);
  if (!normalized) return std::nullopt;
  return platform::page_path(*normalized);
}

void on_overlay_drag_drop(Overlay& overlay, const platform::Window& window, const platform::WindowEvent& event) {
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, platform::DragEnter> || std::is_same_v<E, platform::DragOver>) {
          drag_entered(overlay);
        } else if constexpr (std::is_same_v<E, platform::DragDrop>) {
          dropped(overlay, window, e);
        } else if constexpr (std::is_same_v<E, platform::DragLeave>) {
          left(overlay);
        }
      },
      event);
}

void register_overlay_drag_drop(std::shared_ptr<Overlay> overlay, platform::Window window) {
  platform::Window listened = window;
  listened.on_window_event([overlay = std::move(overlay), window = std::move(window)](
                               const platform::WindowEvent& event) { on_overlay_drag_drop(*overlay, window, event); });
}

void end_left_drag(Overlay& overlay, std::uint64_t generation) {
  if (overlay.drag_generation.load() != generation) return;
  overlay.drag_active.exchange(false);
  if (!overlay.passthrough_enabled.load()) return;
  overlay.passthrough_epoch.fetch_add(1);
  (void)apply_passthrough_to_surfaces(overlay, true);
}

}  // namespace vexa
