/*
 * Checks fetch_promo_content and the JSON made from its result against a local HTTPS server with
 * canned answers. A test registers its routes, runs a fetch, then looks at the returned value and
 * often at the server's request log, which shows what was or was not asked for. The two halves
 * fail differently: a text failure makes the whole call an error, while an image failure still
 * returns the text and fills image_error. The fixture's fetch() covers the usual case of paths on
 * the test server; tests that need a raw address call the function directly.
 */
#include "fetch_promo_content.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tls_test_server.h"

namespace vexa {
namespace {

using test::CannedResponse;

const std::string kPngBytes = "\x89PNG\r\n\x1a\n";
const std::string kPngBase64 = "iVBORw0KGgo=";

// Sends no Content-Type unless the caller passes one, which the "/absent" media type case relies
// on.
CannedResponse ok(std::string body, std::vector<std::pair<std::string, std::string>> headers = {}) {
  return {200, std::move(headers), std::move(body)};
}
// The body defaults to the PNG bytes whatever type is claimed, so the expected mime can only have
// come from the header.
CannedResponse image(std::string content_type, std::string body = kPngBytes) {
  return {200, {{"Content-Type", std::move(content_type)}}, std::move(body)};
}

class FetchPromo : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server is local; a proxy from the environment must not stand between.
    setenv("no_proxy", "127.0.0.1", 1);
    // Both spellings are set because programs differ in which one they read.
    setenv("NO_PROXY", "127.0.0.1", 1);
    server.route("/text", ok("hello"));
    server.route("/missing", {404, {}, "gone"});
    server.route("/img", image("image/png"));
  }

  // Prefixes every path with the server's address and trusts the server's own CA. An empty path
  // therefore still gives a valid address, so tests of empty or malformed addresses cannot use
  // this helper.
  std::expected<PromoContent, std::string> fetch(const std::string& text_path, const std::string& image_path,
                                                 std::vector<std::string> fallback_paths = {}) {
    for (auto& path : fallback_paths) path = server.url(path);
    return fetch_promo_content({server.url(text_path), server.url(image_path), std::move(fallback_paths)},
                               HttpOptions{server.ca_file()});
  }

  // Made anew for each test, so the request log starts empty and the counts are exact.
  test::TlsTestServer server;
};

TEST_F(FetchPromo, TextAndImageWithFixedHeaders) {
  server.route("/crlf", ok("a\r\nb\rc\r\n\r\n"));
  auto content = fetch("/crlf", "/img");
  ASSERT_TRUE(content.has_value()) << content.error();
  // Only the pair CR LF becomes LF; the lone CR between b and c stays.
  EXPECT_EQ(content->text, "a\nb\rc\n\n");
  // Comparing the dumped text also fixes the key order and requires an explicit null for the
  // absent error. Inside the raw strings, \n and \r are the two-character JSON escapes.
  EXPECT_EQ(to_json(*content).dump(),
            R"({"text":"a\nb\rc\n\n","image_base64":")" + kPngBase64 + R"(","mime":"image/png","image_error":null})");

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& r : requests) {
    // The CR LF on both sides makes this match a whole header line, so extra text after the value
    // would fail. It works for the last header too, since the server keeps that line's ending in
    // head.
    EXPECT_NE(r.head.find("\r\nUser-Agent: Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                          "(KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36\r\n"),
              std::string::npos);
    EXPECT_NE(r.head.find("\r\nAccept: */*\r\n"), std::string::npos);
    EXPECT_EQ(r.head.find("Accept-Encoding"), std::string::npos);
  }
}

TEST_F(FetchPromo, InvalidUtf8BecomesReplacementCharacters) {
  // A stray continuation byte, a truncated three-byte sequence, an overlong
  // form and a surrogate; valid Japanese text is kept.
  server.route("/bad-utf8", ok("x\x80y\xe3\x81z\xc0\xafw\xed\xa0\x80v お知らせ"));
  auto content = fetch("/bad-utf8", "/img");
  ASSERT_TRUE(content.has_value()) << content.error();
  // One replacement stands for each broken piece: the stray byte gives one, the truncated e3 81
  // gives one together, c0 af gives two, and the surrogate ed a0 80 gives three.
  EXPECT_EQ(content->text, "x\uFFFDy\uFFFDz\uFFFD\uFFFDw\uFFFD\uFFFD\uFFFDv お知らせ");
}

TEST_F(FetchPromo, TextFailuresRejectAndRequestNoImage) {
  auto not_found = fetch("/missing", "/img");
  ASSERT_FALSE(not_found.has_value());
  EXPECT_TRUE(not_found.error().starts_with("text HTTP error: ")) << not_found.error();

  // Announces 7 + 100 = 107 bytes but sends 7 and closes. The status line and headers arrive
  // intact, so the failure belongs to reading the body and carries a different prefix.
  server.route("/cut", {200, {}, "partial", 100});
  auto cut = fetch("/cut", "/img");
  ASSERT_FALSE(cut.has_value());
  EXPECT_TRUE(cut.error().starts_with("text decode failed: ")) << cut.error();

  // Redirects to itself, so the fetch ends only if the client gives up on the chain.
  server.route("/loop", {302, {{"Location", "/loop"}}, ""});
  auto loop = fetch("/loop", "/img");
  ASSERT_FALSE(loop.has_value());
  EXPECT_TRUE(loop.error().starts_with("text request failed: ")) << loop.error();

  for (const std::string bad : {"", "not an address", "file:///etc/hostname"}) {
    auto refused = fetch_promo_content({bad, server.url("/img"), {}}, HttpOptions{server.ca_file()});
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().starts_with("text request failed: ")) << bad << refused.error();
  }
  // Covers all the failures above: none of them may lead to an image request.
  EXPECT_EQ(server.count("/img"), 0);
}

TEST_F(FetchPromo, AddressesWithANulOrCredentialsAreRefusedBeforeAnyRequest) {
  const std::string host = server.url("");  // https://127.0.0.1:port
  const std::string with_user = "https://user:secret@" + host.substr(8) + "/text";
  // The explicit length 7 keeps the NUL; without it the literal would end at its first character
  // and add nothing.
  const std::string bad[] = {
      server.url("/text") + std::string("\0/other", 7),  // would be fetched as /text
      with_user,
      "https://user@" + host.substr(8) + "/text",
  };
  for (const std::string& url : bad) {
    SCOPED_TRACE(url);
    auto refused = fetch_promo_content({url, server.url("/img"), {}}, HttpOptions{server.ca_file()});
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().starts_with("text request failed: ")) << refused.error();
    // The same address in the image position must not sink the call: the text arrives and the
    // refusal lands in image_error.
    auto image = fetch_promo_content({server.url("/text"), url, {}}, HttpOptions{server.ca_file()});
    ASSERT_TRUE(image.has_value()) << image.error();
    EXPECT_EQ(image->image_base64, std::nullopt);
    EXPECT_TRUE(image->image_error->starts_with(url + ": ")) << *image->image_error;
  }
  // Only the good text addresses reached the server, and none with credentials.
  EXPECT_EQ(server.count("/text"), 3);
  EXPECT_EQ(server.count("/img"), 0);
  for (const auto& r : server.requests()) EXPECT_EQ(r.head.find("Authorization"), std::string::npos) << r.head;
}

TEST_F(FetchPromo, CertificateOutsideTheTrustStoreIsRefused) {
  // Leaves out the options that name the test CA, so the server's certificate has no trusted
  // issuer. The handshake fails before a request is sent, hence the count of 0.
  auto untrusted = fetch_promo_content({server.url("/text"), server.url("/img"), {}});
  ASSERT_FALSE(untrusted.has_value());
  EXPECT_TRUE(untrusted.error().starts_with("text request failed: ")) << untrusted.error();
  EXPECT_EQ(server.count("/text"), 0);
}

TEST_F(FetchPromo, RedirectsAreFollowed) {
  server.route("/moved-text", {302, {{"Location", "/text"}}, ""});
  // Uses an absolute Location where the text route uses a relative one. Its own text/html must not
  // end up in mime, which has to come from the final response.
  server.route("/moved-img", {301, {{"Location", server.url("/img")}, {"Content-Type", "text/html"}}, ""});
  auto content = fetch("/moved-text", "/moved-img");
  ASSERT_TRUE(content.has_value()) << content.error();
  EXPECT_EQ(content->text, "hello");
  EXPECT_EQ(content->image_base64, kPngBase64);
  EXPECT_EQ(content->mime, "image/png");
}

TEST_F(FetchPromo, FallbackLoadsAfterFailedImage) {
  server.route("/fallback", image("image/gif", "GIF89a"));
  // The first fallback succeeds, so the second one is never requested and the earlier 404 leaves
  // no trace in image_error.
  auto content = fetch("/text", "/missing", {"/fallback", "/img"});
  ASSERT_TRUE(content.has_value()) << content.error();
  EXPECT_EQ(content->image_base64, "R0lGODlh");
  EXPECT_EQ(content->mime, "image/gif");
  EXPECT_EQ(content->image_error, std::nullopt);
  EXPECT_EQ(server.count("/missing"), 1);
  EXPECT_EQ(server.count("/img"), 0);
}

TEST_F(FetchPromo, EachCandidateTriedOnceAndLastFailureReported) {
  server.route("/cut-img", {200, {{"Content-Type", "image/png"}}, "abc", 10});
  // The list repeats the main image and a fallback. Without the repeats it is /missing, /cut-img,
  // /gone, each requested once. /gone has no route, so the server answers 404 and logs it, and its
  // failure is the one reported.
  auto content = fetch("/text", "/missing", {"/missing", "/cut-img", "/missing", "/cut-img", "/gone"});
  ASSERT_TRUE(content.has_value()) << content.error();
  EXPECT_EQ(content->image_base64, std::nullopt);
  EXPECT_EQ(content->mime, std::nullopt);
  ASSERT_TRUE(content->image_error.has_value());
  EXPECT_TRUE(content->image_error->starts_with(server.url("/gone") + ": ")) << *content->image_error;
  EXPECT_EQ(server.count("/missing"), 1);
  EXPECT_EQ(server.count("/cut-img"), 1);
  EXPECT_EQ(server.count("/gone"), 1);
  // The error text goes through the JSON library so that it is escaped just as in the full dump.
  EXPECT_EQ(to_json(*content).dump(), R"({"text":"hello","image_base64":null,"mime":null,"image_error":)" +
                                          nlohmann::json(*content->image_error).dump() + "}");
}

TEST_F(FetchPromo, EmptyImageUrlFailsFirstAndOtherSchemesAreRefused) {
  // An empty image address counts as a failed candidate and does not end the search: the fallback
  // is still tried, and its refusal replaces the first error.
  auto content =
      fetch_promo_content({server.url("/text"), "", {"file:///etc/hostname"}}, HttpOptions{server.ca_file()});
  ASSERT_TRUE(content.has_value()) << content.error();
  EXPECT_EQ(content->image_base64, std::nullopt);
  EXPECT_TRUE(content->image_error->starts_with("file:///etc/hostname: ")) << *content->image_error;

  auto empty_only = fetch_promo_content({server.url("/text"), "", {}}, HttpOptions{server.ca_file()});
  ASSERT_TRUE(empty_only.has_value());
  // The message starts with the address that failed, which is empty here, so only the separator is
  // left in front.
  EXPECT_TRUE(empty_only->image_error->starts_with(": ")) << *empty_only->image_error;
}

// The mime is the header up to the first semicolon, with blanks and tabs trimmed and case kept: "
// \timage/webp \t; charset=x" gives "image/webp". A header that is present but has nothing before
// the semicolon gives "", while a missing one, or one with a control or non-ASCII byte, gives
// "image/jpeg". The type is not checked for being an image, so text/html passes.
TEST_F(FetchPromo, MediaTypeFromContentType) {
  struct Case {
    std::string path;
    CannedResponse response;
    std::string mime;
  };
  const Case cases[] = {
      {"/param", image("image/png;q=1"), "image/png"},
      {"/blanks", image(" \timage/webp \t; charset=x"), "image/webp"},
      {"/upper", image("Image/PNG"), "Image/PNG"},
      {"/semicolon", image(";image/png"), ""},
      {"/empty-type", image(""), ""},
      {"/high-byte", image("image/p\xe9ng"), "image/jpeg"},
      {"/control", image("image/\x01png"), "image/jpeg"},
      {"/absent", ok(kPngBytes), "image/jpeg"},
      {"/html", image("text/html; charset=utf-8", "<html></html>"), "text/html"},
      {"/empty", image("image/png", ""), "image/png"},
  };
  for (const Case& c : cases) {
    server.route(c.path, c.response);
    auto content = fetch("/text", c.path);
    ASSERT_TRUE(content.has_value()) << content.error();
    EXPECT_EQ(content->mime, c.mime) << c.path;
    ASSERT_TRUE(content->image_base64.has_value()) << c.path;
    EXPECT_EQ(content->image_error, std::nullopt) << c.path;
  }
  // An empty body is a success with the empty Base64 text.
  EXPECT_EQ(fetch("/text", "/empty")->image_base64, "");
  EXPECT_EQ(fetch("/text", "/html")->image_base64, "PGh0bWw+PC9odG1sPg==");
}

}  // namespace
}  // namespace vexa
