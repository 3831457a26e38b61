#pragma once
// The energy of a stretch of samples: the sum of their squares.
#include <vector>

namespace bh::test {

inline double Energy(const std::vector<float>& samples)
{
    double sum = 0;
    for (float v : samples)
        sum += double(v) * v;
    return sum;
}

} // namespace bh::test
