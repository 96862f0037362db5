#include "http_client.h"

#include <algorithm>
#include <mutex>
#include <string_view>

namespace vexa {
namespace {

// What the callbacks learn about the response currently arriving. Redirects
// and interim (1xx) responses each start a new head.
struct Transfer {
  CURL* handle = nullptr;
  long status = 0;          // of the last head that ended
  bool final_head = false;  // that head is the final response's (its body is the one read)
  bool stopped_for_status = false;
  std::string body = {};
};

std::string_view trim_ows(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Whether the head libcurl has just finished reading is the final response's:
// not an interim one, nor a redirect that libcurl goes on to follow.
bool head_is_final(CURL* handle, long status) {
  if (status < 200) return false;
  curl_header* location = nullptr;
  const bool redirect = status >= 300 && status < 400 &&
                        curl_easy_header(handle, "Location", 0, CURLH_HEADER, -1, &location) == CURLHE_OK;
  return !redirect;
}

// libcurl hands each head over line by line: the status line begins it, an
// empty line ends it. What the head holds is read from libcurl itself.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    t.final_head = false;
  } else if (line == "\r\n" || line == "\n") {
    curl_easy_getinfo(t.handle, CURLINFO_RESPONSE_CODE, &t.status);
    t.final_head = head_is_final(t.handle, t.status);
  }
  return size * count;
}

// The first Content-Type of the final response. libcurl stores a field's
// value without the blanks around it, but keeps the line's CR as the value
// of an empty one; trimmed, it reads as sent.
std::optional<std::string> content_type(CURL* handle) {
  curl_header* header = nullptr;
  if (curl_easy_header(handle, "Content-Type", 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return std::nullopt;
  return std::string(trim_ows(header->value));
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  if (t.status >= 400 && t.status <= 599) {
    // An error status fails the request; its body is not wanted.
    t.stopped_for_status = true;
    return 0;
  }
  t.body.append(data, size * count);
  return size * count;
}

std::string one_line(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  return std::string(trim_ows(text));
}

std::string status_text(CURL* handle, long status) {
  const char* url = nullptr;
  curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url);
  return "HTTP status " + std::to_string(status) + " for url (" + (url ? url : "") + ")";
}

// Why an address is not handed to libcurl at all, if it is not: libcurl reads
// it as a C string (a NUL would make it fetch a shorter address), and turns a
// user name or password in it into an Authorization header.
std::optional<std::string> refused_address(const std::string& url) {
  if (url.find('\0') != std::string::npos) return "the address holds a NUL character";
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
  // An address that does not parse is left to the request, which reports it.
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(),
                              CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return std::nullopt;
  for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS}) {
    char* value = nullptr;
    const bool present = curl_url_get(parsed.get(), part, &value, 0) == CURLUE_OK;
    curl_free(value);
    if (present) return "the address holds a user name or password";
  }
  return std::nullopt;
}

}  // namespace

std::expected<HttpClient, std::string> HttpClient::create(const std::string& user_agent, const HttpOptions& options) {
  static std::once_flag global_init;
  static CURLcode global_status = CURLE_OK;
  std::call_once(global_init, [] { global_status = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (global_status != CURLE_OK) {
    return std::unexpected(std::string("HTTP client set-up failed: ") + curl_easy_strerror(global_status));
  }
  std::unique_ptr<CURL, Cleanup> handle(curl_easy_init());
  if (!handle) return std::unexpected(std::string("HTTP client set-up failed: out of memory"));
  CURL* h = handle.get();
  // Worker threads must not be interrupted by libcurl's alarm signals.
  bool ok = curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(h, CURLOPT_USERAGENT, user_agent.c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L) == CURLE_OK;
  ok = ok && curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header) == CURLE_OK;
  ok = ok && curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK;
  if (options.ca_file) {
    ok = ok && curl_easy_setopt(h, CURLOPT_CAINFO, options.ca_file->c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(h, CURLOPT_CAPATH, nullptr) == CURLE_OK;
  }
  if (!ok) return std::unexpected(std::string("HTTP client set-up failed: option refused"));
  return HttpClient(std::move(handle));
}

std::expected<HttpResponse, HttpFailure> HttpClient::get(const std::string& url) {
  if (auto refused = refused_address(url)) return std::unexpected(HttpFailure{HttpStage::Request, *refused});
  CURL* h = handle_.get();
  Transfer transfer{.handle = h};
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  const CURLcode rc =
      curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK ? curl_easy_perform(h) : CURLE_OUT_OF_MEMORY;
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, nullptr);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);

  if (transfer.stopped_for_status) {
    return std::unexpected(HttpFailure{HttpStage::Status, status_text(h, transfer.status)});
  }
  if (rc != CURLE_OK) {
    const std::string text = one_line(error[0] ? error : curl_easy_strerror(rc));
    const HttpStage stage = transfer.final_head ? HttpStage::Body : HttpStage::Request;
    return std::unexpected(HttpFailure{stage, text});
  }
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 400 && status <= 599) {
    return std::unexpected(HttpFailure{HttpStage::Status, status_text(h, status)});
  }
  return HttpResponse{status, content_type(h), std::move(transfer.body)};
}

}  // namespace vexa
