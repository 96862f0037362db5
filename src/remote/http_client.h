#pragma once
// A small blocking HTTPS client for the promo fetch, on libcurl.
//
// One client is built per fetch and makes its GET requests one after the
// other (connections are reused between them). Every request carries the
// client's fixed User-Agent and Accept "*/*" and nothing else (no
// Accept-Encoding: bodies are used as they arrive). Redirects are followed
// (at most 10); only http and https are spoken, also after a redirect, so an
// address from the page cannot reach local files or other schemes; an
// address holding a NUL or a user name or password fails as a request
// without reaching libcurl, so nothing but the two headers is ever sent. No
// time-out is set beyond libcurl's own defaults: a server that never answers
// keeps the request waiting. Certificates are always verified.

#include <curl/curl.h>

#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace vexa {

struct HttpOptions {
  // The CA bundle to trust instead of the system's trust store (tests bring
  // their own); unset: the system's store.
  std::optional<std::string> ca_file;
};

struct HttpResponse {
  long status = 0;                          // final status, below 400
  std::optional<std::string> content_type;  // first Content-Type of the final response, blanks around it trimmed
  std::string body;
};

// Where a request ended without a usable response.
enum class HttpStage {
  Request,  // no response head: bad address, no connection, TLS or redirect failure
  Status,   // the final status is from 400 to 599; the body is not read
  Body,     // the head arrived but reading the body failed
};

struct HttpFailure {
  HttpStage stage;
  std::string text;  // one line
};

class HttpClient {
 public:
  // Fails with the client's error text when libcurl cannot make a handle.
  static std::expected<HttpClient, std::string> create(const std::string& user_agent, const HttpOptions& options);

  // GET `url` and read the whole body.
  std::expected<HttpResponse, HttpFailure> get(const std::string& url);

 private:
  struct Cleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  };
  explicit HttpClient(std::unique_ptr<CURL, Cleanup> handle) : handle_(std::move(handle)) {}

  std::unique_ptr<CURL, Cleanup> handle_;
};

}  // namespace vexa
