// The pedal's output levels against figures worked out here from the circuit alone, not from the model's
// own matrices or curves: small-signal gains from an AC nodal analysis of both stages (the transistor as
// its hybrid-pi equivalent at the operating point, the diode pair as its slope at zero), and the level of
// a hard-driven sine from the diode law bounding the clipping amplifier's swing.
#include "HolderRig.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

using namespace bh;
using namespace bh::test;

namespace {

using Complex = std::complex<double>;

// Modified nodal analysis at one frequency: node 0 is ground; ideal voltage sources and ideal op-amps
// add one current variable each.
class AcNetwork {
public:
    AcNetwork(int nodes, double frequency) : n(nodes), omega(2.0 * M_PI * frequency) {}

    void conductance(int a, int b, Complex g) { stamps.push_back({a, b, g}); }
    void resistor(int a, int b, double r) { conductance(a, b, 1.0 / r); }
    void capacitor(int a, int b, double c) { conductance(a, b, Complex(0.0, omega * c)); }
    // Current gm·(V(from) − V(to)) injected into node `into`.
    void transconductance(int into, int from, int to, double gm) { sources.push_back({into, from, to, gm}); }
    // Node `out` held so that V(plus) = V(minus); the op-amp's output current is a variable.
    void opAmp(int out, int plus, int minus) { amps.push_back({out, plus, minus}); }
    void input(int node) { inputNode = node; }

    // Node voltages for 1 V at the input source.
    Eigen::VectorXcd solve() const
    {
        const int size = n - 1 + int(amps.size()) + 1;
        Eigen::MatrixXcd m = Eigen::MatrixXcd::Zero(size, size);
        Eigen::VectorXcd rhs = Eigen::VectorXcd::Zero(size);
        auto at = [&](int row, int node) -> Complex& { return m(row, node - 1); };
        for (const auto& s : stamps) {
            if (s.a) at(s.a - 1, s.a) += s.g;
            if (s.b) at(s.b - 1, s.b) += s.g;
            if (s.a && s.b) { at(s.a - 1, s.b) -= s.g; at(s.b - 1, s.a) -= s.g; }
        }
        for (const auto& t : sources) {
            if (t.from) at(t.into - 1, t.from) -= t.gm;
            if (t.to) at(t.into - 1, t.to) += t.gm;
        }
        int row = n - 1;
        for (const auto& a : amps) {
            m(a.out - 1, row) += 1.0;
            if (a.plus) m(row, a.plus - 1) += 1.0;
            if (a.minus) m(row, a.minus - 1) -= 1.0;
            ++row;
        }
        m(inputNode - 1, row) += 1.0;
        m(row, inputNode - 1) = 1.0;
        rhs(row) = 1.0;
        Eigen::VectorXcd v = Eigen::VectorXcd::Zero(n);
        v.tail(n - 1) = m.partialPivLu().solve(rhs).head(n - 1);
        return v;
    }

private:
    struct Stamp { int a, b; Complex g; };
    struct Source { int into, from, to; double gm; };
    struct Amp { int out, plus, minus; };
    int n;
    double omega;
    int inputNode = 1;
    std::vector<Stamp> stamps;
    std::vector<Source> sources;
    std::vector<Amp> amps;
};

// The input buffer: 20 nF and 1 kΩ into the base, 510 kΩ bias, 10 kΩ emitter resistor, 1 µF out into
// 10 kΩ. The transistor at its operating point (Ib 2.2515 µA, Ic 293.852 µA, 300 K) as gm and rπ.
Complex bufferGain(double f)
{
    const double thermalVoltage = 1.380649e-23 * 300.0 / 1.602176634e-19;
    const double ib = 2.2515e-6, ic = 2.93852e-4;
    const double gm = ic / thermalVoltage, rPi = (ic / ib) / gm;
    enum { emitter = 1, base, baseLeg, output, source, nodes };
    AcNetwork net(nodes, f);
    net.resistor(base, baseLeg, 1000.0);
    net.capacitor(baseLeg, source, 2e-8);
    net.resistor(base, 0, 510000.0); // the bias supply is AC ground
    net.resistor(emitter, 0, 10000.0);
    net.capacitor(output, emitter, 1e-6);
    net.resistor(output, 0, 10000.0);
    net.resistor(base, emitter, rPi);
    net.transconductance(emitter, base, emitter, gm); // collector at the supply: AC ground
    net.input(source);
    return net.solve()(output);
}

// Pot laws of the pedal's knobs (positions 0..64).
struct Pots {
    double drive, toneA, toneB, levelA, levelB;
};

Pots pots(int drive, int tone, int level)
{
    const double step = 1.0 / 64.0;
    Pots p;
    p.drive = (std::pow(20.0, drive * step) - 1.0) * 500000.0 / 19.0 + 51000.0;
    p.toneA = std::tanh((tone * step - 0.5) * 5.0) * 0.5067827807373891 * 19999.0 + 10000.5;
    p.toneB = 20000.0 - p.toneA;
    p.levelA = level * step * 98999.0 + 1000.0;
    p.levelB = 100000.0 - p.levelA;
    return p;
}

// The clipping, tone and level stage; the input source at node 7. With `fromOpAmpOutput` the first
// op-amp's output (node 2) is the source instead, so the diode pair and the gain leg drop out.
Eigen::VectorXcd clippingStage(const Pots& p, double f, bool fromOpAmpOutput = false)
{
    const double diodeSlope = 4e-10 * 13.365410318096766 + 4e-10 * 14.355440712029859;
    AcNetwork net(11, f);
    net.resistor(1, 2, 1000.0);
    net.resistor(3, 0, 4700.0);
    net.resistor(2, 4, p.drive);
    net.resistor(1, 0, 10000.0);
    net.resistor(5, 6, 1000.0);
    net.resistor(7, 0, 1e6);
    net.resistor(8, 0, 220.0);
    net.capacitor(1, 0, 2.2e-7);
    net.capacitor(2, 4, 3e-11);
    net.capacitor(3, 4, 4.7e-8);
    net.capacitor(9, 8, 2.2e-7);
    net.capacitor(6, 5, 1e-12);
    net.resistor(1, 9, p.toneA);
    net.resistor(9, 6, p.toneB);
    net.resistor(5, 10, p.levelB);
    net.resistor(10, 0, p.levelA);
    net.conductance(4, 2, diodeSlope);
    if (fromOpAmpOutput) {
        net.input(2);
    } else {
        net.opAmp(2, 4, 7);
        net.input(7);
    }
    net.opAmp(5, 6, 1);
    return net.solve();
}

// The holder at 44.1 kHz with quality on, one channel, the pedal on: output rms of a 1 kHz sine of the
// given amplitude, over whole cycles once the coupling capacitors have settled.
double holderRms(int drive, int tone, int level, double amplitude)
{
    HolderRig rig;
    rig.setRate(44100.0, 1);
    rig.setRouting(1, 1);
    rig.setKnobs(unsigned(drive), unsigned(tone), unsigned(level));
    rig.set(rig.m->stompOnVar, true);
    rig.runSilence(20000); // past the input ramp
    const int frames = 44100, measured = 8820; // the last 200 cycles
    std::vector<float> left(frames), right(frames, 0.0f);
    for (int i = 0; i < frames; ++i)
        left[i] = float(amplitude * std::sin(2.0 * M_PI * 1000.0 * i / 44100.0));
    rig.run(left, right);
    double sum = 0.0;
    for (int i = frames - measured; i < frames; ++i)
        sum += double(left[i]) * left[i];
    return std::sqrt(sum / measured);
}

} // namespace

// Small signals stay far below the diodes' knee: the pedal is its linear circuit.
TEST(HolderLevels, SmallSignalGainIsTheCircuitsLinearGain)
{
    struct Setting { int drive, tone, level; };
    const double amplitude = 0.002;
    for (const Setting s : {Setting{0, 16, 32}, Setting{0, 64, 64}, Setting{32, 0, 48}, Setting{64, 40, 20}}) {
        SCOPED_TRACE(testing::Message() << "drive " << s.drive << " tone " << s.tone << " level " << s.level);
        const double gain = std::abs(bufferGain(1000.0) * clippingStage(pots(s.drive, s.tone, s.level), 1000.0)(10));
        const double expected = gain * amplitude / std::sqrt(2.0);
        const double measured = holderRms(s.drive, s.tone, s.level, amplitude);
        std::printf("expected %.4f mV rms, measured %.4f\n", 1e3 * expected, 1e3 * measured);
        EXPECT_NEAR(measured, expected, 0.02 * expected);
    }
}

// Driven hard, the first op-amp's output is the input plus the diode pair's voltage, which flips with
// the current of the gain leg. That current is at most the input over the leg's impedance, nearly all of
// it through the diodes, so their law bounds the voltage: v = ln(i / Is) / k for each branch. The output
// is that wave through the rest of the circuit (odd harmonics of the flipping part up to 19 kHz, where
// the oversampling filters end).
TEST(HolderLevels, HardDrivenSineIsHeldByTheDiodePair)
{
    struct Setting { int drive, tone, level; };
    const double amplitude = 0.5, f = 1000.0;
    for (const Setting s : {Setting{64, 32, 32}, Setting{48, 10, 60}}) {
        SCOPED_TRACE(testing::Message() << "drive " << s.drive << " tone " << s.tone << " level " << s.level);
        const Pots p = pots(s.drive, s.tone, s.level);
        const Complex in = amplitude * bufferGain(f);
        const Complex leg = 4700.0 + 1.0 / Complex(0.0, 2.0 * M_PI * f * 4.7e-8);
        const double legPeak = std::abs(in / leg);
        const double forward = std::log(legPeak / 4e-10) / 13.365410318096766;
        const double reverse = std::log(legPeak / 4e-10) / 14.355440712029859;
        const double swing = 0.5 * (forward + reverse);
        // The flipping part follows the leg current's phase; as a square wave its harmonics are
        // 4/(π n) of the swing.
        const double phase = std::arg(in / leg);
        double power = 0.0;
        for (int h = 1; h * f < 19000.0; h += 2) {
            const Complex square = swing * 4.0 / (M_PI * h) * std::polar(1.0, h * phase);
            const Complex post = clippingStage(p, h * f, true)(10);
            const Complex wave = h == 1 ? in + square : square;
            power += std::norm(post * wave) / 2.0;
        }
        const double expected = std::sqrt(power);
        const double measured = holderRms(s.drive, s.tone, s.level, amplitude);
        std::printf("expected %.4f V rms, measured %.4f\n", expected, measured);
        EXPECT_NEAR(measured, expected, 0.06 * expected);
    }
}
