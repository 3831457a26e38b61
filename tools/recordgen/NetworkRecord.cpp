/*
 * Converts a record for a network with two inputs, four hidden units and two outputs between Eigen
 * values and its 544-byte form, and evaluates that network. toBytes serialises through
 * RecordWriter. fromBytes goes back through NNetParams::parseBlob. rawOutput and currents apply
 * the record's clamp, transform and ranges. givenRecord fills in the fixed 88.2 kHz values.
 */
#include "NetworkRecord.h"

#include "circuit/NNetParams.h"

#include <cstdint>
#include <cstring>

namespace {

// Writes at `position` through operator[], so the writes made in toBytes must add up to exactly
// the array's 544 bytes.
class RecordWriter {
public:
    explicit RecordWriter(NetworkRecord::Bytes& bytes) : bytes(bytes) {}
    // Least significant byte first: 2 is written as 02 00 00 00.
    void u32(std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            bytes[position++] = static_cast<unsigned char>(v >> (8 * k));
    }
    void f64(double v) {
        // memcpy takes the double's bit pattern, which is then written low byte first, as u32
        // does.
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int k = 0; k < 8; ++k)
            bytes[position++] = static_cast<unsigned char>(bits >> (8 * k));
    }
    template <typename Derived>
    void values(const Eigen::DenseBase<Derived>& m) { // storage order of m
        for (Eigen::Index k = 0; k < m.size(); ++k)
            f64(m.derived().data()[k]);
    }
    void rowWise(const Eigen::Matrix2d& m) {
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                f64(m(r, c));
    }
    std::size_t position = 0;

private:
    NetworkRecord::Bytes& bytes;
};

} // namespace

// Layout: 240 bytes of input and output scaling, then 152 bytes per output: counts 8, 4, 4 and 1,
// each followed by that many doubles. That gives 240 + 2 × 152 = 544. The shared hidden weights
// and bias are repeated for each output.
NetworkRecord::Bytes NetworkRecord::toBytes() const {
    Bytes bytes{};
    RecordWriter w(bytes);
    w.u32(2);
    w.u32(2);
    w.values(normScale);
    w.values(inputOffset);
    w.rowWise(inputTransform);
    w.rowWise(inverseTransform);
    w.values(pMin);
    w.values(pMax);
    w.values(initialP);
    w.u32(2);
    w.values(initialState);
    w.u32(2);
    w.values(outputReserved);
    w.values(currentMin);
    w.values(currentMax);
    w.values(initialCurrent);
    for (int o = 0; o < 2; ++o) {
        w.u32(8);
        w.values(hiddenWeights); // column-major: weight (j, k) at j + 4k
        w.u32(4);
        // A row of a column-major 2x4 matrix is strided. It is copied into a contiguous 4-vector
        // first, so that values reads the right four elements.
        w.values(outputWeights.row(o).transpose().eval());
        w.u32(4);
        w.values(hiddenBias);
        w.u32(1);
        w.f64(outputBias(o));
    }
    return bytes;
}

// Only the first output's hidden weights and bias are kept, since toBytes writes the same ones for
// both. When parsing fails, `r` is left unchanged.
bool NetworkRecord::fromBytes(const void* bytes, NetworkRecord& r) {
    NNetInputScaling in;
    NNetOutputScaling out;
    NNetParams params(in, out, 2, 4);
    if (!params.parseBlob(bytes))
        return false;
    r.normScale = in.normScale;
    r.inputOffset = in.inputOffset;
    r.inputTransform = in.inputTransform;
    r.inverseTransform = in.inverseTransform;
    r.pMin = in.pMin;
    r.pMax = in.pMax;
    r.initialP = in.initialP;
    r.initialState = in.initialState;
    r.outputReserved = out.outputReserved;
    r.currentMin = out.currentMin;
    r.currentMax = out.currentMax;
    r.initialCurrent = out.initialCurrent;
    r.hiddenWeights = params.hiddenWeights[0];
    r.hiddenBias = params.hiddenBias[0];
    for (int o = 0; o < 2; ++o) {
        r.outputWeights.row(o) = params.outputWeights[o];
        r.outputBias(o) = params.outputBias[o](0);
    }
    return true;
}

// Clamps p to [pMin, pMax], normalises it, and passes it through a softsign hidden layer
// a/(1+|a|), which lies in (-1, 1). A linear output layer follows.
Eigen::Vector2d NetworkRecord::rawOutput(const Eigen::Vector2d& p) const {
    const Eigen::Vector2d clamped = p.cwiseMax(pMin).cwiseMin(pMax);
    const Eigen::Vector4d a = hiddenWeights * (inputTransform * (clamped - inputOffset)) + hiddenBias;
    const Eigen::Vector4d h = a.array() / (1.0 + a.array().abs());
    return outputBias + outputWeights * h;
}

// After clamping to [-1, 1], the output maps linearly: -1 gives currentMin, 0 the midpoint and 1
// currentMax.
Eigen::Vector2d NetworkRecord::currents(const Eigen::Vector2d& p) const {
    const Eigen::Vector2d o = rawOutput(p).cwiseMax(-1.0).cwiseMin(1.0);
    const Eigen::Vector2d half = (currentMax - currentMin) * 0.5;
    return currentMin + half + half.cwiseProduct(o);
}

NetworkRecord givenRecord() {
    NetworkRecord r;
    r.normScale << 0.012724048791064611, 0.6887676629365727;
    r.inputOffset << 1.8696673429511887, 5.64784026379396;
    r.inputTransform << -55.58094958942933, -55.56398305879361, 1.0264692573569378, -1.0267826910084301;
    r.inverseTransform << -0.008998634532161074, 0.48695793284770905, -0.008995887626798763,
        -0.48710662605203214;
    r.pMin << 0.19018290795133042, -0.4463471965526322;
    r.pMax << 8.019887484506512, 7.476643216957757;
    r.initialP << 1.8755881811168373, 5.645403703669475;
    r.initialState << 0.012003923098951638, -0.5219419638590281;
    r.outputReserved << 0.0, 0.0;
    r.currentMin << -1.1875503841922849e-11, 1.1252984599949281e-11;
    r.currentMax << 4.6231980057717895e-05, 0.0014771050175582485;
    r.initialCurrent << 2.2513797296795197e-06, 0.000293680537799523;
    const double w[8] = {-0.008707171376511244, 0.0011060596456731527, 0.0019169070882227516,
                         0.0008168762566870087, 0.4707535672340729,    -0.04800519596419336,
                         -0.09638334372164602, -0.054768806655913486};
    // w is listed column by column, so w[j + 4k] is weight (j, k). For example, w[4] is (0, 1),
    // matching the order values writes.
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 2; ++k)
            r.hiddenWeights(j, k) = w[j + 4 * k];
    r.hiddenBias << 0.9760465234579744, 0.08845465661640321, -0.04197487309111966, 0.3887684613731642;
    // The comma initialiser fills row by row, so the first four values are output 0's weights.
    r.outputWeights << 0.014636137753255032, -0.23060340102574686, -0.08699943233348785, -0.44309353072934604,
        0.05840979488268088, -0.8266305825746186, -0.37726154631160513, -1.9174505904064758;
    r.outputBias << -0.770938163029158, -0.04379250095700023;
    return r;
}
