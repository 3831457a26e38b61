#pragma once
// Polyphase interpolator of factor L: one host-rate sample in, L model-rate sub-samples out, through
// a 16·L-tap prototype. Rows of its table are rotated in advance so each sub-sample is one dot
// product of a row with the ring in storage order.
#include "OversamplingPrototype.h"
#include "OversamplingTable.h"

#include <Eigen/Core>
#include <cstdint>

namespace bh {

template <int L>
class UpsamplerFIR {
public:
    static constexpr int taps = 16 * L;
    using Ring = Eigen::Matrix<double, 16, 1>;

    explicit UpsamplerFIR(const OversamplingPrototype<L>* prototype)
    {
        // Column a holds row a of the table: T[a][k] = L · h[(a − L·(k+1)) mod N].
        for (int a = 0; a < taps; ++a)
            for (int k = 0; k < 16; ++k) {
                const int t = ((a - L * (k + 1)) % taps + taps) % taps;
                table.columns()(k, a) = L * (*prototype)[t];
            }
        ring.setZero();
    }

    void pushInput(double x)
    {
        ring[ringIndex] = x;
        ringIndex = (ringIndex + 1) & 15;
    }

    // Called exactly L times after each pushInput.
    double nextSubSample()
    {
        rowCounter = (rowCounter + 1) & (taps - 1);
        return table.columns().col(rowCounter).dot(ring);
    }

    // true when every held host sample is smaller in magnitude than range (a NaN is not).
    bool holdsWithin(double range) const { return (ring.array().abs() < range).all(); }

    // Back to silence; the indices keep cycling so rows and ring stay aligned.
    void clearHistory() { ring.setZero(); }

private:
    std::uint16_t ringIndex = 15;
    std::uint16_t rowCounter = taps - 1;
    Ring ring;
    OversamplingTable<16, taps, (L < 8)> table;
};

} // namespace bh
