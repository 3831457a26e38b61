#pragma once
// A fitted degree-2 curve in the form the audio thread reads quickly: the quadratic that the spline is
// on each knot span, plus the two straight lines beyond its ends, found through a uniform grid over
// [0, 1] in one step (no search). Every curve of a bank is fitted on the same knots, so the grid is
// shared and each curve is just its rows.
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <Eigen/Core>
#include <unsupported/Eigen/Splines>

namespace bh {

// The knot spans of degree-2 splines fitted through `PointCount` points, and the grid that finds them.
template <int PointCount>
class CurveSpanGrid {
public:
    static constexpr int spanCount = PointCount - 2;
    using KnotVector = Eigen::Array<double, 1, Eigen::Dynamic>;

    // `knots`: the clamped knot vector the fit uses (three zeros, the interior knots, three ones).
    explicit CurveSpanGrid(const KnotVector& knots)
    {
        for (int s = 0; s < spanCount; ++s)
            starts[std::size_t(s)] = knots(s + 2);
        starts[spanCount] = std::numeric_limits<double>::infinity();
        // Fine enough that a cell holds at most one interior knot: then the span at a cell's left edge
        // or the next one is the span of every parameter in the cell.
        int n = 256;
        while (!atMostOneKnotPerCell(n))
            n *= 2;
        cells.resize(std::size_t(n) + 1);  // the last entry serves u = 1
        for (int j = 0; j <= n; ++j) {
            const int s = spanOf(double(j) / double(n));
            cells[std::size_t(j)] = Cell{starts[std::size_t(s) + 1], s};
        }
        cellCount = double(n);
        lastCell = double(n);
    }

    // The span whose knot interval [start, next start) holds u (the last one also holds u = 1), by
    // the same rule as Eigen's span search; a finite u outside [0, 1] (or a NaN) gives the first or
    // last span, however far out it lies.
    int span(double u) const
    {
        // Clamped while still a double (a NaN takes 0): converting a value int cannot hold is undefined.
        double c = u * cellCount;
        c = c > 0.0 ? c : 0.0;
        c = c < lastCell ? c : lastCell;
        const Cell& cell = cells[std::size_t(c)];
        return cell.span + (u >= cell.nextStart);
    }

    double start(int s) const { return starts[std::size_t(s)]; }
    int cellsUsed() const { return int(cells.size()) - 1; }

private:
    int spanOf(double u) const
    {
        int s = 0;
        while (s + 1 < spanCount && u >= starts[std::size_t(s) + 1])
            ++s;
        return s;
    }

    bool atMostOneKnotPerCell(int n) const
    {
        for (int s = 1; s + 1 < spanCount; ++s)
            if (std::floor(starts[std::size_t(s)] * n) == std::floor(starts[std::size_t(s) + 1] * n))
                return false;
        return true;
    }

    // A cell's span and where the next span starts, side by side so one load serves both.
    struct Cell {
        double nextStart;
        int span;
    };

    std::array<double, spanCount + 1> starts{};
    std::vector<Cell> cells;
    double cellCount = 0.0;
    double lastCell = 0.0;
};

// One curve: its value is (c0 + c1·w) + c2·w·w with w = u − origin, on the row that holds u.
// Row 0 is the low line, rows 1..spanCount the spans, the last row the high line.
template <int PointCount>
class CurveSpanTable {
public:
    static constexpr int spanCount = PointCount - 2;
    static constexpr int rowCount = spanCount + 2;
    using Grid = CurveSpanGrid<PointCount>;
    using Spline = Eigen::Spline<double, 1, 2>;

    // The row's polynomial, and the parameters [low, high) it serves.
    struct Row {
        double origin = 0.0, c0 = 0.0, c1 = 0.0, c2 = 0.0;
        double low = 0.0, high = 0.0;
    };

    // A curve that is zero everywhere (what an unfitted spline and zero lines evaluate to).
    void clear() { rows.fill(Row{}); }

    // The polynomial each span of `spline` is, written about the span's left knot (the last span about
    // u = 1), so the table gives Eigen's own value at every knot and at both ends. The lines are
    // u·slope + intercept, the form the bank has always used.
    void build(const Grid& grid, const Spline& spline, double lowSlope, double lowIntercept, double highSlope,
               double highIntercept)
    {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        const double aboveOne = std::nextafter(1.0, 2.0);
        rows.front() = Row{0.0, lowIntercept, lowSlope, 0.0, -infinity, 0.0};
        rows.back() = Row{0.0, highIntercept, highSlope, 0.0, aboveOne, infinity};
        for (int s = 0; s < spanCount; ++s) {
            const bool last = s + 1 == spanCount;
            const double origin = last ? 1.0 : grid.start(s);
            const auto derivatives = spline.derivatives(origin, 2);
            rows[std::size_t(s) + 1] = Row{origin, spline(origin)(0), derivatives(0, 1), 0.5 * derivatives(0, 2),
                                           grid.start(s), last ? aboveOne : grid.start(s + 1)};
        }
    }

    // The row that holds a finite u: the low line below 0 (and for a NaN), the high line above 1, the
    // span's row between. Without branches: which row holds u is data, not control flow.
    int rowOf(const Grid& grid, double u) const
    {
        int r = grid.span(u) + 1;
        r = u > 1.0 ? rowCount - 1 : r;
        return u >= 0.0 ? r : 0;
    }

    // The curve at a finite u, on its row; the quadratic's two products side by side.
    double operator()(const Grid& grid, double u) const { return evaluate(rows[std::size_t(rowOf(grid, u))], u); }

    // The same, starting from the row that served the last call (`hint`, updated): consecutive samples
    // mostly stay on one row, so the test that confirms it is a well-predicted branch and the value does
    // not wait for the grid. Gives exactly what operator() gives.
    double operator()(const Grid& grid, double u, int& hint) const
    {
        const Row* row = &rows[std::size_t(hint)];
        if (!(u >= row->low && u < row->high)) {
            hint = rowOf(grid, u);
            row = &rows[std::size_t(hint)];
        }
        return evaluate(*row, u);
    }

    const Row& row(int r) const { return rows[std::size_t(r)]; }

private:
    static double evaluate(const Row& row, double u)
    {
        const double w = u - row.origin;
        return (row.c0 + row.c1 * w) + (row.c2 * w) * w;
    }

    std::array<Row, rowCount> rows{};
};

} // namespace bh
