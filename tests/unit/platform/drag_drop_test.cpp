/*
 * Checks that a text/uri-list is reduced to local paths: comments, web addresses, blank lines and
 * text without a scheme are dropped, the host localhost is accepted, and a bare newline ends a
 * line too.
 */
#include "detail/drag_drop.h"

#include <gtest/gtest.h>

namespace vexa::platform::detail {
namespace {

TEST(UriList, LocalFilesInOrderWithEscapesDecoded) {
  const std::string list =
      "# a comment\r\nfile:///home/u/a.mp4\r\nhttps://example.com/b.mp4\r\n"
      "file:///home/u/%E3%82%B9%E3%83%9A%E3%83%BC%E3%82%B9%20%E5%85%A5%E3%82%8A%20%C3%A9.mp4\r\n"
      "file://localhost/tmp/c.mkv\r\n\r\nnot a uri\n";
  const std::vector<std::string> expected = {"/home/u/a.mp4", "/home/u/スペース 入り é.mp4", "/tmp/c.mkv"};
  EXPECT_EQ(uri_list_to_paths(list), expected);
  EXPECT_TRUE(uri_list_to_paths("").empty());
}

}  // namespace
}  // namespace vexa::platform::detail
