#include "ClipperCurveBank.h"

#include <unsupported/Eigen/Splines>

ClipperCurveBank::ClipperCurveBank() : grid(&spanGrid()) {}

namespace {
// Made as the module loads, as the graph's statics are, so that it goes after the end either format sets up later,
// which turns away the host calls that could make a bank.
[[maybe_unused]] const ClipperCurveBank::SpanGrid& gridMadeAtLoad = ClipperCurveBank::spanGrid();
} // namespace

const ClipperCurveBank::Parameters& ClipperCurveBank::curveParameters() {
    // Symmetric about 0.5 and densest in the middle, where the diodes begin to conduct.
    static const Parameters parameters = [] {
        Parameters u{};
        for (int j = 0; j < pointCount; ++j) {
            const double t = j * 0.034482758620689655 - 0.5;
            const double s = t < 0.0 ? -1.0 : 1.0;
            u[j] = (s * 0.5) * (std::exp(t * t) - 1.0) * 3.5208116641877996 + 0.5;
        }
        return u;
    }();
    return parameters;
}

const ClipperCurveBank::SpanGrid& ClipperCurveBank::spanGrid() {
    // Read on the audio thread: it stays while any bank lives, should the process end under a playing host.
    static const react::KeptWhileUsed<const SpanGrid, &react::UseCount<ClipperCurveBank>::Any> grid([] {
        const Parameters& u = curveParameters();
        Curve::KnotVectorType parameters(pointCount);
        for (int j = 0; j < pointCount; ++j)
            parameters(j) = u[j];
        Curve::KnotVectorType knots;
        Eigen::KnotAveraging(parameters, 2, knots);  // as the fit derives them
        return SpanGrid(knots);
    }());
    return grid.get();
}

void ClipperCurveBank::fitCurve(int d, const std::array<double, pointCount>& y, bool finite) {
    const Parameters& u = curveParameters();
    if (!finite) {
        // A curve through a non-finite point would be non-finite everywhere: leave the diodes open instead.
        curves[d] = Curve();
        lowSlope[d] = highSlope[d] = lowIntercept[d] = highIntercept[d] = 0.0;
        spans[d].clear();
        return;
    }
    lowSlope[d] = (y[1] - y[0]) / (u[1] - u[0]);
    lowIntercept[d] = y[0] - lowSlope[d] * u[0];
    highSlope[d] = (y[pointCount - 1] - y[pointCount - 2]) / (u[pointCount - 1] - u[pointCount - 2]);
    highIntercept[d] = y[pointCount - 1] - highSlope[d] * u[pointCount - 1];

    Eigen::Matrix<double, 1, Eigen::Dynamic> points(1, pointCount);
    Curve::KnotVectorType parameters(pointCount);
    for (int j = 0; j < pointCount; ++j) {
        points(0, j) = y[j];
        parameters(j) = u[j];
    }
    curves[d] = Eigen::SplineFitting<Curve>::Interpolate(points, 2, parameters);
    spans[d].build(*grid, curves[d], lowSlope[d], lowIntercept[d], highSlope[d], highIntercept[d]);
}
