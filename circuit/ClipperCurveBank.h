#pragma once
// The diode pair's current as a function of the port's linear prediction p, one curve per drive position:
// built off the audio thread by damped Newton solves and a degree-2 spline fit, read once per sample
// through each spline's per-span quadratics (the fitted Eigen spline stays the curve of record).
#include <algorithm>
#include <array>
#include <cmath>

#include <Eigen/Core>
#include <unsupported/Eigen/Splines>

#include "CurveSpanTable.h"
#include "DualNumber.h"
#include "reactive/KeptWhileUsed.h"

class ClipperCurveBank {
public:
    static constexpr int curveCount = 65;
    static constexpr int pointCount = 30;
    static constexpr int maxPasses = 16;
    static constexpr double minimumStepFactor = 1.1920928955078125e-07;  // 2^-23
    using Curve = Eigen::Spline<double, 1, 2>;
    using Parameters = std::array<double, pointCount>;
    using SpanGrid = bh::CurveSpanGrid<pointCount>;
    using SpanTable = bh::CurveSpanTable<pointCount>;

    // How one Newton solve ended.
    struct SolveResult {
        int passes = 0;
        bool converged = false;
    };

    // How the points of one curve were solved.
    struct CurveReport {
        int maxPasses = 0;
        int unconvergedPoints = 0;
        bool finite = true;  // false: a solve ended off the finite numbers; the curve was left at zero current
    };

    ClipperCurveBank();

    // Solves K·i(v) - v + p = 0 for v from the solver state and leaves the result there.
    template <class Diode>
    SolveResult solveClipperPoint(double p, double K, const Diode& diode);

    // Curve d (0..64) for port response K. The solver's slope carries over from the curve built before.
    template <class Diode>
    CurveReport buildCurve(int d, double K, const Diode& diode);

    // Diode current (A) for prediction p on curve d; d above the last curve reads the last one.
    // One grid step and one quadratic: the same polynomial as the spline, to rounding.
    double clipperCurrent(double p, unsigned int d) const {
        d = std::min(d, static_cast<unsigned int>(curveCount - 1));
        const double u = p * 0.1 + 0.5;
        if (std::isinf(u))  // the table's lines are written for finite u
            return referenceCurrent(p, d);
        return spans[d](*grid, u) * 0.0001;
    }

    // The same current evaluated straight from the fitted spline (Eigen) and the line table: slower,
    // kept as the reference the quick lookup is checked against.
    double referenceCurrent(double p, unsigned int d) const {
        d = std::min(d, static_cast<unsigned int>(curveCount - 1));
        const double u = p * 0.1 + 0.5;
        if (!(u >= 0.0))  // below the range, and NaN
            return (u * lowSlope[d] + lowIntercept[d]) * 0.0001;
        if (u > 1.0)
            return (u * highSlope[d] + highIntercept[d]) * 0.0001;
        return curves[d](u)(0) * 0.0001;
    }

    static const Parameters& curveParameters();
    // The knot spans every curve is fitted on (the knots follow from the parameters alone).
    static const SpanGrid& spanGrid();

    const Curve& curve(int d) const { return curves[d]; }
    double lowSlopeOf(int d) const { return lowSlope[d]; }
    double highSlopeOf(int d) const { return highSlope[d]; }
    double lowInterceptOf(int d) const { return lowIntercept[d]; }
    double highInterceptOf(int d) const { return highIntercept[d]; }
    const CurveReport& report(int d) const { return reports[d]; }
    const SpanTable& spanTable(int d) const { return spans[d]; }

    double solverVoltage = 0.0;  // V, warm start of the next solve
    double solverCurrent = 0.0;  // A, at solverVoltage
    double solverSlope = 0.0;    // A/V, at solverVoltage
    double tolerance = 4e-5;     // V, residual that ends a solve

private:
    void fitCurve(int d, const std::array<double, pointCount>& y, bool finite);

    std::array<Curve, curveCount> curves;
    std::array<SpanTable, curveCount> spans{};
    const SpanGrid* grid;
    react::UseCount<ClipperCurveBank> usesGrid;
    std::array<double, curveCount> lowSlope{};
    std::array<double, curveCount> highSlope{};
    std::array<double, curveCount> lowIntercept{};
    std::array<double, curveCount> highIntercept{};
    std::array<CurveReport, curveCount> reports{};
};

template <class Diode>
ClipperCurveBank::SolveResult ClipperCurveBank::solveClipperPoint(double p, double K, const Diode& diode) {
    // A solve that ended on a non-finite value must not seed the next one.
    if (!std::isfinite(solverVoltage) || !std::isfinite(solverCurrent) || !std::isfinite(solverSlope)) {
        solverVoltage = 0.0;
        solverCurrent = 0.0;
        solverSlope = 0.0;
    }
    double base = solverVoltage;
    double r = K * solverCurrent - solverVoltage + p;
    double best = std::abs(r);
    double step = r / (K * solverSlope - 1.0);
    double h = 1.0;
    for (int pass = 1; pass <= maxPasses; ++pass) {
        const double v = base - h * step;
        const DualNumber i = diode.evaluate(v);
        solverVoltage = v;
        solverCurrent = i.value;
        solverSlope = i.derivative;
        r = i.value * K - v + p;
        const double m = std::abs(r);
        if (std::isnan(m))
            return {pass, false};
        if (m > best && h > minimumStepFactor) {
            h *= 0.5;  // retry from the same base with half the step
            continue;
        }
        base = v;
        if (m < tolerance)
            return {pass, true};
        step = r / (K * i.derivative - 1.0);
        h = 1.0;
        best = m;
    }
    return {maxPasses, false};
}

template <class Diode>
ClipperCurveBank::CurveReport ClipperCurveBank::buildCurve(int d, double K, const Diode& diode) {
    if (d < 0 || d >= curveCount)
        return {0, 0, false};  // no such drive position: nothing to build
    solverVoltage = 0.0;
    solverCurrent = 0.0;
    const Parameters& u = curveParameters();
    std::array<double, pointCount> y{};
    CurveReport rep;
    for (int j = 0; j < pointCount; ++j) {
        const SolveResult s = solveClipperPoint(u[j] * 10.0 - 5.0, K, diode);
        rep.maxPasses = std::max(rep.maxPasses, s.passes);
        if (!s.converged)
            ++rep.unconvergedPoints;
        y[j] = solverCurrent * 10000.0;
        rep.finite = rep.finite && std::isfinite(y[j]) && std::isfinite(solverVoltage);
    }
    reports[d] = rep;
    fitCurve(d, y, rep.finite);
    return rep;
}
