#pragma once
// Polyphase decimator of factor L: L model-rate sub-samples in, one host-rate sample out, through a
// 16·L-tap prototype; each output is one dot product of a pre-rotated table row with the ring.
#include "OversamplingPrototype.h"
#include "OversamplingTable.h"

#include <Eigen/Core>
#include <cstdint>

namespace bh {

template <int L>
class DownsamplerFIR {
public:
    static constexpr int taps = 16 * L;
    using Ring = Eigen::Matrix<double, taps, 1>;

    explicit DownsamplerFIR(const OversamplingPrototype<L>* prototype)
    {
        // Column r holds row r of the table: T[r][j] = h[(L·r + L − 2 − j) mod N].
        for (int r = 0; r < 16; ++r)
            for (int j = 0; j < taps; ++j) {
                const int t = ((L * r + L - 2 - j) % taps + taps) % taps;
                table.columns()(j, r) = (*prototype)[t];
            }
        ring.setZero();
    }

    void pushSubSample(double v)
    {
        ring[ringIndex] = v;
        ringIndex = (ringIndex + 1) & (taps - 1);
    }

    // Called exactly once after every L pushSubSample calls.
    double takeOutput()
    {
        rowCounter = (rowCounter + 1) & 15;
        return table.columns().col(rowCounter).dot(ring);
    }

    void clearHistory() { ring.setZero(); }

private:
    std::uint16_t ringIndex = taps - 1;
    std::uint16_t rowCounter = 15;
    Ring ring;
    OversamplingTable<taps, 16, (L < 8)> table;
};

} // namespace bh
