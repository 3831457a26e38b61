/*
 * Parses a packed 544-byte network record into the store: the caller's scaling records and one
 * weight set per output. parseBlob first checks every count field at its fixed offset, reading
 * with separate RecordReader copies, and writes nothing unless all match. It then reads the whole
 * record with one reader whose position moves forward, so the order of reads must follow the
 * record's layout exactly. The constructor sizes the weight vectors once, and parsing overwrites
 * them in place.
 */
#include "NNetParams.h"

#include <cstring>
#include <stdexcept>

namespace {

// Reads little-endian fields from a packed record; many doubles stand at unaligned offsets, so every
// value is assembled from its bytes and never read through a cast pointer.
class RecordReader {
public:
    explicit RecordReader(const unsigned char* bytes) : bytes(bytes) {}

    // The byte at position+3 is shifted in first, so the byte at position ends up least
    // significant: bytes 02 00 00 00 give 2.
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int k = 3; k >= 0; --k)
            v = (v << 8) | bytes[position + k];
        position += 4;
        return v;
    }
    double f64() {
        std::uint64_t bits = 0;
        for (int k = 7; k >= 0; --k)
            bits = (bits << 8) | bytes[position + k];
        position += 8;
        double v;
        // Reinterprets the assembled bit pattern as the double; the byte order does not depend on
        // the host's alignment or endianness.
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // Fills the target in Eigen's index order, which for a matrix is column by column.
    template <typename Derived>
    void into(Eigen::DenseBase<Derived>& target) {
        for (Eigen::Index k = 0; k < target.size(); ++k)
            target(k) = f64();
    }
    // Reads from a fresh reader at the given offset, so the caller's position does not move.
    std::uint32_t u32At(int offset) const {
        RecordReader r(bytes);
        r.position = offset;
        return r.u32();
    }

    int position = 0;

private:
    const unsigned char* bytes;
};

// With every count at its expected value the layout is fixed, so the counts can be checked in order at
// their fixed offsets; checking stops at the first mismatch, before any offset that depends on it.
bool countsMatch(const RecordReader& r) {
    struct Count { int offset; std::uint32_t value; };
    // Each output block is 152 bytes starting at 240: weight count 8 (4×2), then 4, 4 and 1, each
    // followed by that many doubles. The second block starts at 392 and ends at 544.
    static constexpr Count counts[] = {
        {0, 2}, {4, 2}, {152, 2}, {172, 2},
        {240, 8}, {308, 4}, {344, 4}, {380, 1},
        {392, 8}, {460, 4}, {496, 4}, {532, 1},
    };
    for (const Count& c : counts)
        if (r.u32At(c.offset) != c.value)
            return false;
    return true;
}

// Row by row, unlike into, which fills column by column.
template <typename Matrix>
void readRowWise(RecordReader& r, Matrix& m) {
    for (int k = 0; k < 2; ++k)
        for (int l = 0; l < 2; ++l)
            m(k, l) = r.f64();
}

} // namespace

NNetParams::NNetParams(NNetInputScaling& inputScaling, NNetOutputScaling& outputScaling, int outputCount,
                       int hiddenCount)
    : input(inputScaling), output(outputScaling) {
    if (outputCount != outputs || hiddenCount != hiddenUnits)
        throw std::invalid_argument("NNetParams holds 2 outputs of 4 hidden units");
    hiddenWeights.assign(outputs, Eigen::Matrix<double, hiddenUnits, normInputs>::Zero());
    outputWeights.assign(outputs, Eigen::Matrix<double, 1, hiddenUnits>::Zero());
    hiddenBias.assign(outputs, Eigen::Matrix<double, hiddenUnits, 1>::Zero());
    outputBias.assign(outputs, Eigen::Matrix<double, 1, 1>::Zero());
}

bool NNetParams::parseBlob(const void* record) {
    if (record == nullptr)
        return false;
    RecordReader r(static_cast<const unsigned char*>(record));
    // Runs before any write, so a rejected record leaves both scaling records and the weights
    // untouched.
    if (!countsMatch(r))
        return false;

    input.inputCount = r.u32();
    input.normCount = r.u32();
    r.into(input.normScale);
    r.into(input.inputOffset);
    readRowWise(r, input.inputTransform);
    readRowWise(r, input.inverseTransform);
    r.into(input.pMin);
    r.into(input.pMax);
    r.into(input.initialP);
    input.stateCount = r.u32();
    // Resizes only an empty or wrongly sized vector, so into has exactly stateCount (2) slots.
    if (input.initialState.size() != static_cast<Eigen::Index>(input.stateCount))
        input.initialState = Eigen::VectorXd::Zero(input.stateCount);
    r.into(input.initialState);

    output.outputCount = r.u32();
    r.into(output.outputReserved);
    r.into(output.currentMin);
    r.into(output.currentMax);
    r.into(output.initialCurrent);

    for (int o = 0; o < outputs; ++o) {
        // Skips the weight count, which countsMatch has already checked.
        r.u32();
        for (int k = 0; k < normInputs; ++k)
            for (int j = 0; j < hiddenUnits; ++j)
                hiddenWeights[o](j, k) = r.f64(); // value j + 4k
        r.u32();
        r.into(outputWeights[o]);
        r.u32();
        r.into(hiddenBias[o]);
        r.u32();
        r.into(outputBias[o]);
    }
    return true;
}
