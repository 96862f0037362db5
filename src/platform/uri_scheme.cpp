/*
 * Serves the program's own pages to WebKit from an asset lookup function under a custom URI
 * scheme. register_app_scheme installs serve_request on a web context, app_url builds the
 * addresses to load, and is_app_origin decides which addresses count as the program's own, here
 * and in the navigation policy.
 */
#include "detail/uri_scheme.h"

#include "detail/str_cat.h"

namespace vexa::platform::detail {
namespace {

void serve_request(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto* assets = static_cast<const AssetServer*>(user_data);
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  std::optional<ServedAsset> asset;
  if (is_app_origin(uri)) {
    const char* path = webkit_uri_scheme_request_get_path(request);
    asset = (*assets)(path ? path : "");
  }
  // A foreign origin and a path without an asset both end here, with the same not-found error.
  if (!asset) {
    GError* error =
        g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no asset for %s", webkit_uri_scheme_request_get_uri(request));
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The stream may be read after this function returns, so the body moves to the heap and belongs
  // to `bytes`, whose free function deletes it with the last reference.
  auto* body = new std::vector<std::uint8_t>(std::move(asset->body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(response, asset->content_type.c_str());
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

// Leading slashes are dropped, so "index.html" and "/index.html" give the same URL.
std::string app_url(std::string_view page) {
  while (!page.empty() && page.front() == '/') page.remove_prefix(1);
  return str_cat(app_origin, "/", page);
}

bool is_app_origin(std::string_view uri) {
  if (!uri.starts_with(app_origin)) return false;
  const std::string_view rest = uri.substr(app_origin.size());
  // "vexa://localhost.evil" or "vexa://localhost:81" are other origins.
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

// `assets` is handed over as a bare pointer with no destroy function, so it must outlive all
// requests made through `context`.
void register_app_scheme(WebKitWebContext* context, const AssetServer* assets) {
  const std::string scheme(app_scheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_request, const_cast<AssetServer*>(assets),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace vexa::platform::detail
