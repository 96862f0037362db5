/*
 * Exercises the bundle of embedded page files through two ways in: `asset_lookup`, which wants a
 * stored key, and `serve_app_asset`, which answers unknown paths with the index page. Served
 * bodies are compared with the bytes the lookup gives, and content types with fixed values. One
 * test swaps in a bundle whose data cannot be decoded.
 */
#include "asset_bundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vexa::config {
namespace {

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Finds a key by its fixed start and end, so the tests need not know what stands between them in
// the built file names. The first match wins; no match gives an empty string.
std::string key_ending(const AssetBundle& bundle, std::string_view prefix, std::string_view suffix) {
  for (const EmbeddedAsset& a : bundle.assets)
    if (a.key.starts_with(prefix) && a.key.ends_with(suffix)) return std::string(a.key);
  return {};
}

TEST(AssetBundle, HoldsTheFiveFilesOfTheBuiltPage) {
  const AssetBundle bundle = make_asset_bundle();
  // No key can match two of the patterns below, so a count of five with each pattern found means
  // one file per pattern and no extra.
  EXPECT_EQ(bundle.assets.size(), 5u);
  for (auto [prefix, suffix] : {std::pair{"/index.html", ""},
                                {"/assets/index-", ".js"},
                                {"/assets/index-", ".css"},
                                {"/assets/brandlogo-", ".png"},
                                {"/assets/vexaicon-64-", ".png"}})
    EXPECT_FALSE(key_ending(bundle, prefix, suffix).empty()) << prefix << "*" << suffix;
}

TEST(AssetBundle, RootAndIndexAnswerWithTheShell) {
  const AssetBundle bundle = make_asset_bundle();
  const auto shell = asset_lookup(bundle, "/index.html");
  ASSERT_TRUE(shell);
  EXPECT_NE(text(*shell).find("<div id=\"app\">"), std::string::npos);
  for (std::string_view path : {"/", "", "/index.html", "index.html", "/index"}) {
    SCOPED_TRACE(path);
    const auto r = serve_app_asset(bundle, path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, *shell);
    EXPECT_EQ(r->content_type, "text/html");
  }
}

TEST(AssetBundle, UnknownAndWronglyCasedPathsFallBackToTheShell) {
  const AssetBundle bundle = make_asset_bundle();
  const auto shell = asset_lookup(bundle, "/index.html");
  std::string upper = key_ending(bundle, "/assets/index-", ".js");
  // std::toupper needs a value in the unsigned char range, hence the parameter type.
  // "/assets/index-" becomes "/ASSETS/INDEX-", which must not match the stored key.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  for (std::string path : {std::string("/assets/missing.png"), std::string("/main"), std::string("/launcher"), upper}) {
    SCOPED_TRACE(path);
    // The lookup has to miss; otherwise the shell served below would not show a fallback.
    EXPECT_FALSE(asset_lookup(bundle, path));
    const auto r = serve_app_asset(bundle, path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, *shell);
    EXPECT_EQ(r->content_type, "text/html");
  }
}

TEST(AssetBundle, ServesEachKindWithItsContentType) {
  const AssetBundle bundle = make_asset_bundle();
  for (auto [prefix, suffix, type] : {std::tuple{"/assets/index-", ".js", "text/javascript"},
                                      {"/assets/index-", ".css", "text/css"},
                                      {"/assets/brandlogo-", ".png", "image/png"},
                                      {"/assets/vexaicon-64-", ".png", "image/png"}}) {
    const std::string key = key_ending(bundle, prefix, suffix);
    SCOPED_TRACE(key);
    const auto r = serve_app_asset(bundle, key);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->content_type, type);
    EXPECT_EQ(r->body, *asset_lookup(bundle, key));
  }
  const auto icon = asset_lookup(bundle, key_ending(bundle, "/assets/vexaicon-64-", ".png"));
  // Bytes up to 23 are read below, hence the size check. 64 fits in one byte, so just the low byte
  // of each four-byte number, at 19 and 23, is compared.
  ASSERT_TRUE(icon && icon->size() > 24);
  // PNG header: width and height are big-endian at bytes 16 and 20.
  EXPECT_EQ((*icon)[19], 64);
  EXPECT_EQ((*icon)[23], 64);
}

TEST(AssetBundle, UndecodableStreamGivesNothing) {
  static const unsigned char junk[] = {0xff, 0xff, 0xff, 0xff};
  const EmbeddedAsset broken[] = {{"/index.html", junk}};
  const AssetBundle bundle{broken};
  // The key is present but its bytes do not decode, so the lookup is empty. The root path needs
  // the same entry, so the shell fallback has nothing to give either.
  EXPECT_FALSE(asset_lookup(bundle, "/index.html"));
  EXPECT_FALSE(serve_app_asset(bundle, "/"));
}

}  // namespace
}  // namespace vexa::config
