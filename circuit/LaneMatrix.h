#pragma once
// Two channels side by side: a Lanes value holds channel 0 in lane 0 and channel 1 in lane 1, so one
// SIMD instruction does the same arithmetic for both. LaneMatrix is a fixed-size matrix of such values:
// each channel's own matrix, interleaved entry by entry, so per lane the products are those of that
// channel's matrix alone.
#include <Eigen/Core>

#include <array>

namespace bh {

using Lanes = Eigen::Array2d;

template <int Rows, int Cols>
class LaneMatrix {
public:
    Lanes& operator()(int r, int c) { return entries[std::size_t(r * Cols + c)]; }
    const Lanes& operator()(int r, int c) const { return entries[std::size_t(r * Cols + c)]; }
    Lanes& operator()(int r) { return entries[std::size_t(r)]; }  // vectors: entry r
    const Lanes& operator()(int r) const { return entries[std::size_t(r)]; }

    // Lane 0 from `a`, lane 1 from `b` (any fixed-size Eigen matrices of this shape).
    template <class M>
    void pack(const M& a, const M& b)
    {
        static_assert(M::RowsAtCompileTime == Rows && M::ColsAtCompileTime == Cols, "shapes agree");
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c)
                (*this)(r, c) = Lanes(a(r, c), b(r, c));
    }

    // Lane k into `m` when k is 0, into the other matrix's place when 1.
    template <class M>
    void unpack(M& a, M& b) const
    {
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c) {
                a(r, c) = (*this)(r, c)(0);
                b(r, c) = (*this)(r, c)(1);
            }
    }

    // Row r times the column vector v, summed from the first column on.
    template <int N>
    Lanes rowTimes(int r, const LaneMatrix<N, 1>& v) const
    {
        static_assert(N == Cols, "inner sizes agree");
        Lanes sum = (*this)(r, 0) * v(0);
        for (int c = 1; c < Cols; ++c)
            sum += (*this)(r, c) * v(c);
        return sum;
    }

private:
    std::array<Lanes, std::size_t(Rows * Cols)> entries{};
};

template <int N>
using LaneVector = LaneMatrix<N, 1>;

} // namespace bh
