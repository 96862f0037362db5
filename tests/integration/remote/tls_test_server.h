#pragma once
// A small HTTPS server on 127.0.0.1 for the promo fetch tests: its own CA
// and certificate made at start, canned responses by path, and a log of the
// requests it served. One thread, one connection at a time, each closed
// after its response; every socket wait is bounded.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vexa::test {

struct CannedResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Announce this many more body bytes than are sent, then close: a body
  // that fails while being read.
  std::size_t missing_bytes = 0;
};

struct ServedRequest {
  std::string path;
  std::string head;  // request line and headers as received
};

class TlsTestServer {
 public:
  TlsTestServer();
  ~TlsTestServer();
  TlsTestServer(const TlsTestServer&) = delete;
  TlsTestServer& operator=(const TlsTestServer&) = delete;

  // "https://127.0.0.1:{port}" + path
  std::string url(const std::string& path) const;
  // A PEM file with the CA that signed the server's certificate.
  const std::string& ca_file() const { return ca_file_; }

  void route(const std::string& path, CannedResponse response);
  int count(const std::string& path) const;
  std::vector<ServedRequest> requests() const;

 private:
  void serve();
  void handle(int fd);

  struct Tls;
  std::unique_ptr<Tls> tls_;
  std::string dir_;
  std::string ca_file_;
  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, CannedResponse> routes_;
  std::vector<ServedRequest> served_;
  std::thread thread_;
};

}  // namespace vexa::test
