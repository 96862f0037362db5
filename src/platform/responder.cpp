#include "detail/reply_slot.h"
#include "event_loop.h"
#include "responder.h"

#include "detail/str_cat.h"

namespace vexa::platform {
namespace detail {

ReplySlot::ReplySlot(WebKitScriptMessageReply* r, JSCContext* c, std::string name)
    : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))), command(std::move(name)) {}

ReplySlot::~ReplySlot() {
  // WebKit objects are released on the main thread.
  WebKitScriptMessageReply* r = reply;
  JSCContext* c = context;
  post_main_thread_task([r, c] {
    webkit_script_message_reply_unref(r);
    g_object_unref(c);
  });
}

void ReplySlot::send_value(const std::string& json) {
  JSCValue* value = jsc_value_new_string(context, json.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

void ReplySlot::send_error(const std::string& text) {
  // WebKit's error reply takes a C string, which a NUL (from an argument
  // quoted in the text) would cut short: the text goes with its length, as
  // the value {error: text}, which the bridge script turns into the rejection.
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  JSCValue* message = jsc_value_new_string_from_bytes(context, bytes);
  g_bytes_unref(bytes);
  JSCValue* failure = jsc_value_new_object(context, nullptr, nullptr);
  jsc_value_object_set_property(failure, "error", message);
  webkit_script_message_reply_return_value(reply, failure);
  g_object_unref(failure);
  g_object_unref(message);
}

}  // namespace detail

Responder::Responder(std::shared_ptr<detail::ReplySlot> slot) : slot_(std::move(slot)) {}
Responder::Responder(Responder&&) noexcept = default;

Responder& Responder::operator=(Responder&& other) noexcept {
  if (this != &other) {
    if (slot_ && !slot_->answered)
      reject(detail::str_cat("command ", slot_->command, " was dropped without an answer"));
    slot_ = std::move(other.slot_);
  }
  return *this;
}

Responder::~Responder() {
  if (slot_ && !slot_->answered) reject(detail::str_cat("command ", slot_->command, " was dropped without an answer"));
}

void Responder::resolve(std::string json) {
  if (!slot_ || !slot_->claim()) return;
  post_main_thread_task([slot = slot_, json = std::move(json)] { slot->send_value(json); });
}

void Responder::reject(std::string text) {
  if (!slot_ || !slot_->claim()) return;
  post_main_thread_task([slot = slot_, text = std::move(text)] { slot->send_error(text); });
}

bool Responder::answered() const { return slot_ && slot_->answered; }

}  // namespace vexa::platform
