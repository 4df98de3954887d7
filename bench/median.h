#pragma once
// The median of the benchmarks' samples: the middle one, or the mean of the two
// middle ones when their number is even; 0 without samples.
#include <algorithm>
#include <vector>

namespace velinto::bench {

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

}  // namespace velinto::bench
