// The WebKit side of one pending call: the reply object, answered once on the
// main thread.
#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <string>

namespace vexa::platform::detail {

struct ReplySlot {
  ReplySlot(WebKitScriptMessageReply* reply, JSCContext* context, std::string command);
  ~ReplySlot();
  ReplySlot(const ReplySlot&) = delete;
  ReplySlot& operator=(const ReplySlot&) = delete;

  // The first call wins; false for every later one.
  bool claim() { return !answered.exchange(true); }
  // Main thread only. The value is a JSON text; the error any text (sent
  // with its length).
  void send_value(const std::string& json);
  void send_error(const std::string& text);

  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::string command;
  std::atomic<bool> answered{false};
};

}  // namespace vexa::platform::detail
