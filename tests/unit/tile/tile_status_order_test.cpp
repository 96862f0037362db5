#include "tile/tile_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa {
namespace {

TEST(TileStatusOrder, LetsThroughOnlyWhatWasReadAfterTheLastOneOfItsTile) {
  struct Step {
    std::string id;
    std::uint64_t reading;
    bool is_news;
  };
  // A poller's reading (5) queued behind a key's later one (7) for tile a;
  // tile b keeps its own count.
  const std::vector<Step> steps = {
      {"a", 5, true}, {"a", 7, true}, {"a", 6, false}, {"b", 6, true}, {"a", 7, false}, {"b", 4, false}, {"a", 8, true},
  };
  TileStatusOrder order;
  for (const Step& step : steps) {
    TileStatus status;
    status.id = step.id;
    status.reading = step.reading;
    EXPECT_EQ(order.is_news(status), step.is_news) << step.id << " " << step.reading;
  }
}

}  // namespace
}  // namespace vexa
