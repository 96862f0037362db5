#include "app_overlay.h"

#include <utility>

#include "event_messages.h"
#include "platform/event_loop.h"
#include "tile/tile_status.h"

namespace vexa {
namespace {

// Each event as the page hears it; a failed send is dropped.
class PageEventSender final : public PageEvents {
 public:
  explicit PageEventSender(platform::App app) : app_(std::move(app)) {}

  void passthrough_changed(bool on) override { send(passthrough_changed_event(on)); }
  void drag_hint(std::optional<std::string_view> hint) override {
    send(drag_hint_event(hint ? std::optional<std::string>(std::string(*hint)) : std::nullopt));
  }
  void file_drop(const FileDrop& drop) override { send(file_drop_event(drop)); }
  void screen_changed(const ScreenSize& size) override { send(screen_changed_event(size)); }
  void tile_status(const TileStatus& status) override {
    // Told on the loop's thread (at once when called there), where the
    // statuses of every thread meet, in the order they were read.
    platform::post_main_thread_task([app = app_, order = order_, status] {
      if (order->is_news(status)) send(app, tile_status_event(status));
    });
  }

 private:
  static void send(const platform::App& app, EventMessage message) {
    (void)app.emit(message.name, std::move(message.payload));
  }
  void send(EventMessage message) const { send(app_, std::move(message)); }

  platform::App app_;
  std::shared_ptr<TileStatusOrder> order_ = std::make_shared<TileStatusOrder>();
};

}  // namespace

std::shared_ptr<Overlay> app_overlay(platform::App& app) {
  if (auto overlay = app.state<Overlay>()) return overlay;
  // Two first calls at once make two; the first registered is kept by both.
  app.manage(std::make_shared<Overlay>(std::make_unique<PageEventSender>(app)));
  return app.state<Overlay>();
}

}  // namespace vexa
