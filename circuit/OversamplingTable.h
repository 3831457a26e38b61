#pragma once
// Coefficient table of a polyphase filter, one table row per column so each row is contiguous.
// Small tables live inside the filter; the large factor-8 ones are allocated once at construction.
#include <Eigen/Core>
#include <memory>

namespace bh {

template <int Rows, int Cols, bool Inline>
class OversamplingTable;

template <int Rows, int Cols>
class OversamplingTable<Rows, Cols, true> {
public:
    using Matrix = Eigen::Matrix<double, Rows, Cols>;
    Matrix& columns() { return values; }
    const Matrix& columns() const { return values; }

private:
    Matrix values = Matrix::Zero();
};

template <int Rows, int Cols>
class OversamplingTable<Rows, Cols, false> {
public:
    using Matrix = Eigen::Matrix<double, Rows, Cols>;
    OversamplingTable() : values(std::make_unique<Matrix>(Matrix::Zero())) {}
    OversamplingTable(const OversamplingTable& other) : values(std::make_unique<Matrix>(*other.values)) {}
    OversamplingTable& operator=(const OversamplingTable& other)
    {
        *values = *other.values;
        return *this;
    }
    Matrix& columns() { return *values; }
    const Matrix& columns() const { return *values; }

private:
    std::unique_ptr<Matrix> values;
};

} // namespace bh
