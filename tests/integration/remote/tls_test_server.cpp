/*
 * Runs a small HTTPS server on the loopback address for tests, with a certificate authority made
 * afresh for each instance. The constructor creates the certificates, writes the CA certificate to
 * a temporary directory for clients to trust, opens the listening socket and starts a thread. That
 * thread takes one connection at a time, logs the request and sends the canned response for its
 * path. The routes and the log are shared with the test's thread and guarded by mutex_; the
 * destructor sets stop_ and joins the thread before releasing the socket and the directory.
 */
#include "tls_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace vexa::test {
namespace {

// Turns an OpenSSL free function into a stateless deleter, so the smart pointers below need no
// stored function pointer.
template <auto Free>
struct Deleter {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509_free>>;
using CtxPtr = std::unique_ptr<SSL_CTX, Deleter<SSL_CTX_free>>;
using SslPtr = std::unique_ptr<SSL, Deleter<SSL_free>>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test server: ") + what);
}

// Issuer and subject go into the context because some extension values are worked out from them.
// X509_add_ext stores a copy, so the local extension is freed here; -1 appends it at the end.
void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A null issuer makes the certificate self-signed: it takes its own subject as issuer name, and
// issuer_key must then be its own key.
CertPtr make_cert(const char* common_name, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key, long serial, bool ca) {
  CertPtr cert(X509_new());
  // The field counts from zero, so 2 means version 3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509* signer = issuer ? issuer : cert.get();
  // Must follow the subject entry above: for a self-signed certificate this copies the name just
  // set.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (ca) {
    add_ext(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    add_ext(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    add_ext(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    // Clients connect by IP address and check it against this entry, so it must match the host
    // that url() puts out.
    add_ext(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1");
    add_ext(cert.get(), signer, NID_ext_key_usage, "serverAuth");
  }
  // Signing comes last because the signature covers all the fields set above. X509_sign returns
  // the signature's length, so success is any positive number, not 1.
  check(X509_sign(cert.get(), issuer_key, EVP_sha256()) > 0, "sign");
  return cert;
}

std::string reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

// Keeps the OpenSSL context out of the class definition, which only declares this type. The
// destructor has to stay below this point, where the type is complete.
struct TlsTestServer::Tls {
  CtxPtr ctx;
};

TlsTestServer::TlsTestServer() : tls_(std::make_unique<Tls>()) {
  // A client that hangs up mid-response must not end the test process.
  std::signal(SIGPIPE, SIG_IGN);

  KeyPtr ca_key(EVP_EC_gen("P-256"));
  KeyPtr leaf_key(EVP_EC_gen("P-256"));
  check(ca_key && leaf_key, "key");
  CertPtr ca = make_cert("vexa test CA", ca_key.get(), nullptr, ca_key.get(), 1, true);
  CertPtr leaf = make_cert("127.0.0.1", leaf_key.get(), ca.get(), ca_key.get(), 2, false);

  std::string dir_template = (std::filesystem::temp_directory_path() / "vexa-tls-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and dir_ can only
  // be taken afterwards.
  check(mkdtemp(dir_template.data()) != nullptr, "temp dir");
  dir_ = dir_template;
  ca_file_ = dir_ + "/ca.pem";
  FILE* out = std::fopen(ca_file_.c_str(), "w");
  check(out != nullptr, "ca file");
  const bool written = PEM_write_X509(out, ca.get()) == 1;
  // Closes the file before the result is checked, so it is closed on failure too and its contents
  // are flushed before a client reads them.
  std::fclose(out);
  check(written, "ca pem");

  tls_->ctx.reset(SSL_CTX_new(TLS_server_method()));
  check(tls_->ctx != nullptr, "ctx");
  check(SSL_CTX_use_certificate(tls_->ctx.get(), leaf.get()) == 1, "use cert");
  // With the certificate already loaded, OpenSSL also checks that the key belongs to it. The
  // context holds its own references, so the local pointers may go at the end of the constructor.
  check(SSL_CTX_use_PrivateKey(tls_->ctx.get(), leaf_key.get()) == 1, "use key");

  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  check(listen_fd_ >= 0, "socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free one, so servers can run side by side; getsockname below
  // finds out which it was.
  addr.sin_port = 0;
  check(bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0, "bind");
  check(listen(listen_fd_, 16) == 0, "listen");
  socklen_t len = sizeof addr;
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, since serve() uses the context and the socket at once.
  thread_ = std::thread([this] { serve(); });
}

TlsTestServer::~TlsTestServer() {
  stop_ = true;
  // The thread must be finished before the socket it polls is closed. An idle thread notices stop_
  // within about 50 ms.
  if (thread_.joinable()) thread_.join();
  close(listen_fd_);
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string TlsTestServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

// Replaces an existing route for the same path, and may be called while the server is running.
void TlsTestServer::route(const std::string& path, CannedResponse response) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(response);
}

int TlsTestServer::count(const std::string& path) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& r : served_) n += r.path == path;
  return n;
}

// Returns a copy made under the lock, so the caller can go through it while the thread keeps
// logging.
std::vector<ServedRequest> TlsTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return served_;
}

void TlsTestServer::serve() {
  while (!stop_) {
    pollfd p{listen_fd_, POLLIN, 0};
    // The timeout exists so that the loop gets back to stop_ even when no client connects.
    if (poll(&p, 1, 50) <= 0) continue;
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Connections are served one after another, so a silent client would block the rest; each
    // socket read or write gives up after 5 seconds.
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    handle(fd);
    close(fd);
  }
}

// Serves one request on fd and leaves closing it to serve(), since SSL_set_fd does not take
// ownership.
void TlsTestServer::handle(int fd) {
  SslPtr ssl(SSL_new(tls_->ctx.get()));
  SSL_set_fd(ssl.get(), fd);
  // A client that rejects the certificate ends here and is not logged. The error queue belongs to
  // the thread, so it is emptied to keep this failure from affecting the next connection.
  if (SSL_accept(ssl.get()) != 1) {
    ERR_clear_error();
    return;
  }
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    const int n = SSL_read(ssl.get(), buffer, sizeof buffer);
    if (n <= 0) {
      ERR_clear_error();
      return;
    }
    head.append(buffer, n);
  }
  // Drops the blank line but keeps the last header's CR LF, so every header can be searched for as
  // a complete line.
  head.resize(head.find("\r\n\r\n") + 2);
  const auto first_blank = head.find(' ');
  const auto second_blank = head.find(' ', first_blank + 1);
  // For "GET /text HTTP/1.1" the blanks are at 3 and 9, so this takes 5 characters from position
  // 4: "/text".
  const std::string path = head.substr(first_blank + 1, second_blank - first_blank - 1);

  CannedResponse response{404, {}, "no route"};
  {
    std::lock_guard lock(mutex_);
    // Logged before the lookup, so requests for paths without a route are counted too. The
    // response is copied, which lets the lock go before the slow network write.
    served_.push_back({path, head});
    if (auto it = routes_.find(path); it != routes_.end()) response = it->second;
  }
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
  for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
  // A nonzero missing_bytes promises more than is sent: a body of 7 with 100 missing announces
  // 107, and the client sees the connection end early.
  out += "Content-Length: " + std::to_string(response.body.size() + response.missing_bytes) + "\r\n";
  out += "Connection: close\r\n\r\n";
  out += response.body;
  SSL_write(ssl.get(), out.data(), static_cast<int>(out.size()));
  SSL_shutdown(ssl.get());
  ERR_clear_error();
}

}  // namespace vexa::test
