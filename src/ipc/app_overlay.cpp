#include "app_overlay.h"

#include <utility>

#include "event_messages.h"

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
  void tile_status(const TileStatus& status) override { send(tile_status_event(status)); }

 private:
  void send(EventMessage message) const { (void)app_.emit(message.name, std::move(message.payload)); }

  platform::App app_;
};

}  // namespace

std::shared_ptr<Overlay> app_overlay(platform::App& app) {
  if (auto overlay = app.state<Overlay>()) return overlay;
  // Two first calls at once make two; the first registered is kept by both.
  app.manage(std::make_shared<Overlay>(std::make_unique<PageEventSender>(app)));
  return app.state<Overlay>();
}

}  // namespace vexa
