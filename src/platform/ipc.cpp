/*
 * Carries calls from a page to the program and their answers back. create_bridge_content_manager
 * injects the bridge script, with the window's label and the IPC key filled in, and connects
 * on_message. A message must pass the origin check and the key check before its command is looked
 * at. Names starting with "plugin:" then go to run_plugin_operation if the capability allows them
 * on that window, other names to the program's handler. Once a message is parsed, its answer goes
 * through a Responder.
 */
#include "detail/ipc.h"

#include "app.h"
#include "detail/app_core.h"
#include "detail/bridge_script.h"
#include "detail/ipc_envelope.h"
#include "detail/plugin_ops.h"
#include "detail/reply_slot.h"
#include "detail/uri_scheme.h"

#include <nlohmann/json.hpp>

#include "detail/str_cat.h"
#include "text/lone_surrogates.h"
#include "text/utf8_lossy.h"

namespace vexa::platform::detail {
namespace {

// Must equal the detail after `::` in the signal name connected below, or messages would reach no
// handler.
constexpr const char* handler_name = "vexa";

std::string bridge_source(const WindowHost& host, const AppCore& core) {
  std::string source(bridge_script_source());
  // Values go in as JSON text, so a quote in a label is escaped and stays inside its literal. The
  // search resumes after the inserted value, so a value that contains its own placeholder cannot
  // loop forever.
  auto replace = [&source](std::string_view placeholder, const std::string& value) {
    for (auto at = source.find(placeholder); at != std::string::npos; at = source.find(placeholder, at + value.size()))
      source.replace(at, placeholder.size(), value);
  };
  replace("__VEXA_LABEL__", nlohmann::json(host.label).dump());
  replace("__VEXA_KEY__", nlohmann::json(core.ipc_key).dump());
  return source;
}

// Reads the message text of the bridge's envelope.
std::expected<Envelope, std::string> parse_message(JSCValue* value, const std::string& key) {
  if (!jsc_value_is_string(value)) return std::unexpected(std::string("invalid IPC message: expected a JSON text"));
  gchar* text = jsc_value_to_string(value);
  // Read with replacement: a lone surrogate in an argument becomes U+FFFD and
  // the command's own rules judge the value.
  auto envelope = parse_envelope(replace_lone_surrogate_escapes(utf8_lossy(text)), key);
  g_free(text);
  return envelope;
}

// Returning TRUE tells WebKit that the reply is taken care of here, even when the Responder
// answers later.
gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* host = static_cast<WindowHost*>(data);
  // The shared pointer keeps the core alive until this call returns.
  std::shared_ptr<AppCore> core = app_core_shared();
  if (!core) {
    webkit_script_message_reply_return_error_message(reply, "the application is not running");
    return TRUE;
  }
  // Only the top document of our own origin carries the key; the URI check
  // covers a page that reached the webview some other way.
  const char* uri = webkit_web_view_get_uri(host->webview);
  if (!uri || !is_app_origin(uri)) {
    webkit_script_message_reply_return_error_message(reply, "IPC message from a foreign origin refused");
    return TRUE;
  }
  auto message = parse_message(value, core->ipc_key);
  if (!message) {
    webkit_script_message_reply_return_error_message(reply, message.error().c_str());
    return TRUE;
  }
  Responder responder(std::make_shared<ReplySlot>(reply, jsc_value_get_context(value), message->command));
  App app(core);
  if (message->command.starts_with("plugin:")) {
    if (!core->context.capability.allows(host->label, message->command)) {
      responder.reject(str_cat(message->command, " not allowed on window `", host->label, "`"));
      return TRUE;
    }
    run_plugin_operation(app, *host, message->command, message->body, message->raw_body, std::move(responder));
    return TRUE;
  }
  // The responder moves into `call`, so from here on a refusal must go through `call.responder`.
  Invocation call{message->command, std::move(message->body), message->raw_body, host->label, std::move(responder)};
  // An exception must not unwind through GTK's main loop: it would end the process.
  try {
    if (!core->handler || !core->handler(app, call))
      call.responder.reject(str_cat("Command ", call.command, " not found"));
  } catch (const std::exception& e) {
    call.responder.reject(str_cat("command ", call.command, " failed: ", e.what()));
  }
  return TRUE;
}

}  // namespace

WebKitUserContentManager* create_bridge_content_manager(WindowHost& host) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  AppCore* core = app_core();
  // Without a core there is no key to fill in, so the manager goes back with neither script nor
  // message handler.
  if (!core) return content;
  const std::string source = bridge_source(host, *core);
  const std::string own_pages = std::string(app_origin) + "/*";
  const char* allow[] = {own_pages.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  // Connected before the handler is registered, so that no message can come in unheard. `host` is
  // passed as a bare pointer and must outlive this connection.
  g_signal_connect(content, "script-message-with-reply-received::vexa", G_CALLBACK(on_message), &host);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name, nullptr);
  return content;
}

}  // namespace vexa::platform::detail
