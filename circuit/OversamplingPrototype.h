#pragma once
// The lowpass prototypes of the polyphase oversampling filters: one symmetric 16·L-tap array per
// factor L = 2, 4, 8, built once and shared read-only by every filter of that factor.
#include <array>
#include <vector>

namespace bh {

template <int L>
using OversamplingPrototype = std::array<double, 16 * L>;

// The prototype of factor L (2, 4 or 8); built on first use, thread-safe, never changes.
template <int L>
const OversamplingPrototype<L>& oversamplingPrototype();

// Kaiser-windowed sinc lowpass of N = 16·factor taps with cut-off 19000 / (factor · 44100) cycles per
// model-rate sample, normalised to unit sum: the rule the factor-4 and factor-8 prototypes come from.
std::vector<double> designKaiserLowpass(int factor, double beta);

} // namespace bh
