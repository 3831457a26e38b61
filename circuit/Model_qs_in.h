#pragma once
// The pedal's input buffer (an NPN emitter follower between a 20 nF and a 1 uF capacitor) as a discretised
// nodal state-space model. The transistor's two port currents are supplied from outside (NNetModelExtreme).
#include "ModelTraits.h"

#include <Eigen/Dense>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

template <typename Device, typename MT, typename ST>
class Model_qs_in {
public:
    using Scalar = typename ST::Scalar;
    static constexpr int N = ST::states;
    static constexpr int M = ST::inputs;
    static constexpr int P = ST::ports;
    static constexpr int O = ST::outputs;
    static constexpr int R = ST::nodes;
    static_assert(MT::inputs == M, "model and solver traits disagree on the input count");
    static_assert(ST::portDimension == P, "one voltage per port");

    template <int Rows, int Cols>
    using Mat = Eigen::Matrix<Scalar, Rows, Cols>;
    using NodePairs = std::array<std::pair<int, int>, 2>;
    using OutputPairs = std::array<std::pair<int, int>, 1>;

    explicit Model_qs_in(double rate) : sampleRate(rate) {
        portPrediction << 1.87515, 5.6458;
        inputVector << 0.0, 4.5, 9.0;
        stateVector << sampleRate * 1.3609297052154195e-7, sampleRate * -5.917006802721089e-6;
        portCurrents << 2.25151e-6, 2.93698e-4;
        outputValue = 0.0;
        buildNodalMatrix();
    }

    // Stamps the circuit at `sampleRate` and derives the state-space matrices from it.
    void buildNodalMatrix() {
        const Scalar gc0 = companionConductance(cInput);
        const Scalar gc1 = companionConductance(cOutput);
        const Scalar gE = 1.0 / rEmitter, gB = 1.0 / rBase, gBias = 1.0 / rBias, gL = 1.0 / rLoad;
        auto& Y = nodalMatrix;
        Y.setZero();
        Y(0, 0) = gL + gE; Y(0, 1) = -gE; Y(0, 5) = -gL; Y(0, 8) = Y(0, 9) = Y(0, 10) = -1;
        Y(1, 0) = -gE; Y(1, 1) = gE + gc1; Y(1, 5) = -gc1;
        Y(2, 2) = gBias + gB; Y(2, 3) = -gB; Y(2, 4) = -gBias;
        Y(3, 2) = -gB; Y(3, 3) = gB + gc0; Y(3, 6) = -gc0;
        Y(4, 2) = -gBias; Y(4, 4) = gBias; Y(4, 9) = 1;
        Y(5, 0) = -gL; Y(5, 1) = -gc1; Y(5, 5) = gL + gc1;
        Y(6, 3) = -gc0; Y(6, 6) = gc0; Y(6, 8) = 1;
        Y(7, 10) = 1;
        Y(8, 0) = -1; Y(8, 6) = 1;
        Y(9, 0) = -1; Y(9, 4) = 1;
        Y(10, 0) = -1; Y(10, 7) = 1;

        stateIncidence.setZero();
        stateIncidence(3, 0) = 1; stateIncidence(6, 0) = -1;
        stateIncidence(5, 1) = 1; stateIncidence(1, 1) = -1;
        inputIncidence.setZero();
        for (int k = 0; k < M; ++k)
            inputIncidence(8 + k, k) = 1;
        portIncidence.setZero();
        portIncidence(1, 0) = 1; portIncidence(2, 0) = -1;
        portIncidence(1, 1) = 1; portIncidence(7, 1) = -1;
        companionGain.setZero();
        companionGain(0, 0) = 2 * gc0;
        companionGain(1, 1) = 2 * gc1;
        deriveStateSpace(statePairs, portPairs, outputPairs);
    }

    void deriveStateSpace(const NodePairs& states, const NodePairs& ports, const OutputPairs& outputs) {
        typename ST::ReducedNodalMatrix S = nodalMatrix.template bottomRightCorner<R - 1, R - 1>().partialPivLu().inverse();
        flushTiny(S);
        Mat<R, N> Xx = Mat<R, N>::Zero();
        Mat<R, M> Xu = Mat<R, M>::Zero();
        Mat<R, P> Xn = Mat<R, P>::Zero();
        Xx.template bottomRows<R - 1>() = S * stateIncidence.template bottomRows<R - 1>();
        Xu.template bottomRows<R - 1>() = S * inputIncidence.template bottomRows<R - 1>();
        Xn.template bottomRows<R - 1>() = S * portIncidence.template bottomRows<R - 1>();
        flushTiny(Xx);
        flushTiny(Xu);
        flushTiny(Xn);

        Mat<N, N> Vx;
        Mat<N, M> Vu;
        Mat<N, P> Vn;
        for (int k = 0; k < N; ++k) {
            const auto [a, b] = states[k];
            Vx.row(k) = Xx.row(a) - Xx.row(b);
            Vu.row(k) = Xu.row(a) - Xu.row(b);
            Vn.row(k) = Xn.row(a) - Xn.row(b);
        }
        A = companionGain * Vx - Mat<N, N>::Identity();
        B = companionGain * Vu;
        C = companionGain * Vn;
        for (int k = 0; k < P; ++k) {
            const auto [a, b] = ports[k];
            G.row(k) = Xx.row(a) - Xx.row(b);
            H.row(k) = Xu.row(a) - Xu.row(b);
            K.row(k) = Xn.row(a) - Xn.row(b);
        }
        const auto [a, b] = outputs[0];
        D = Xx.row(a) - Xx.row(b);
        E = Xu.row(a) - Xu.row(b);
        F = Xn.row(a) - Xn.row(b);
    }

    // The DC operating point at `sampleRate`: port prediction, states and port currents.
    struct OperatingPoint {
        typename ST::PredictionVector p;
        typename ST::StateVector x;
        typename ST::PortVector i;
    };

    OperatingPoint operatingPoint() const {
        const double s = sampleRate * 5.668934240362812e-06;
        OperatingPoint op;
        op.p << 1.87553, 5.64528;
        op.x << s * 0.0236506, s * -1.04401;
        op.i << 2.2513e-6, 2.9367e-4;
        return op;
    }

    // The stage starts from its operating point after a rate change or a mode selection.
    void resetToOperatingPoint() {
        const OperatingPoint op = operatingPoint();
        portPrediction = op.p;
        inputVector << 0.0, 4.5, 9.0;
        stateVector = op.x;
        portCurrents = op.i;
        outputValue = 0.0;
    }

    // Rebuilds and resets for a new model rate; an equal rate (or a NaN) leaves the stage untouched.
    void setSampleRate(double rate) {
        if (rate == sampleRate || std::isnan(rate))
            return;
        sampleRate = rate;
        buildNodalMatrix();
        resetToOperatingPoint();
    }

    // Per-sample quantities: p = G x + H u, i from p (outside), y = D x + E u + F i, x <- A x + B u + C i.
    typename ST::PredictionVector portPrediction;
    typename ST::StateVector stateVector;
    typename ST::InputVector inputVector;
    Scalar outputValue = 0;
    typename ST::PortVector portCurrents;

    typename ST::MatrixA A;
    typename ST::MatrixB B;
    typename ST::MatrixC C;
    typename ST::MatrixD D;
    typename ST::MatrixE E;
    typename ST::MatrixF F;
    typename ST::MatrixG G;
    typename ST::MatrixH H;
    // Port voltages from port currents (v = p + K i); not used per sample, the record generator needs it.
    typename ST::MatrixK K;

    double sampleRate;
    typename ST::NodalMatrix nodalMatrix;
    typename ST::StateIncidence stateIncidence;
    typename ST::InputIncidence inputIncidence;
    typename ST::PortIncidence portIncidence;
    Mat<N, N> companionGain;

    double rEmitter = 10000.0;
    double rBase = 1000.0;
    double rBias = 510000.0;
    double rLoad = 10000.0;
    double cInput = 2e-8;
    double cOutput = 1e-6;

    // Nodes: 0 ground, 1 emitter, 2 base, 3 base resistor / input capacitor, 4 bias, 5 output, 6 source,
    // 7 collector supply; 8..10 are the currents of the three voltage sources.
    NodePairs statePairs{{{3, 6}, {5, 1}}};
    NodePairs portPairs{{{2, 1}, {7, 2}}};
    OutputPairs outputPairs{{{5, 0}}};

private:
    Scalar companionConductance(double capacitance) const {
        return 1.0 / (1.0 / (2.0 * sampleRate * capacitance));
    }

    // Entries below the smallest normal float, and NaNs, would only carry rounding noise into the matrices.
    template <typename Derived>
    static void flushTiny(Eigen::MatrixBase<Derived>& m) {
        const Scalar tiny = 1.1754943508222875e-38;
        for (Eigen::Index c = 0; c < m.cols(); ++c)
            for (Eigen::Index r = 0; r < m.rows(); ++r)
                if (!(std::abs(m(r, c)) >= tiny))
                    m(r, c) = 0;
    }
};
