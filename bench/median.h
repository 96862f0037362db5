#pragma once
// The median of the benchmarks' readings (0 for none).

#include <algorithm>
#include <vector>

namespace vexa::bench {

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return 0;
  return (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
}

}  // namespace vexa::bench
