// Parsing NNetParamBlob records: every field from unaligned little-endian bytes, and corrupted records
// rejected as a whole without reading past their 544 bytes.
#include "circuit/EmbeddedResources.h"
#include "circuit/NNetParams.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {

// Copies the embedded record into a vector exactly as long as the resource. A size mismatch is
// reported but does not stop the test.
std::vector<unsigned char> recordBytes(const char* name) {
    int size = 0;
    const char* data = resources::lookupResource(name, size);
    EXPECT_EQ(size, nnetParamBlobSize) << name;
    return std::vector<unsigned char>(data, data + size); // exactly 544 bytes: ASan sees any read past them
}

// in and out are declared before params, so they are built first and already exist when params is
// constructed from them. Moving params above them would hand it unconstructed objects.
struct Store {
    NNetInputScaling in;
    NNetOutputScaling out;
    NNetParams params{in, out, 2, 4};

    // Every value of the store in one flat list, to compare whole stores.
    std::vector<double> values() const {
        // Each count comes first, then every matrix appended in a fixed order. Two stores compare
        // equal only if all counts, all sizes and all coefficients match.
        std::vector<double> v = {double(in.inputCount), double(in.normCount), double(in.stateCount),
                                 double(out.outputCount)};
        // Appends the coefficients in Eigen's storage order, which is column-major for these
        // default matrices.
        auto add = [&](const auto& m) { v.insert(v.end(), m.data(), m.data() + m.size()); };
        add(in.normScale); add(in.inputOffset); add(in.inputTransform); add(in.inverseTransform);
        add(in.pMin); add(in.pMax); add(in.initialP); add(in.initialState);
        add(out.outputReserved); add(out.currentMin); add(out.currentMax); add(out.initialCurrent);
        // Both entries of each per-output array are included, so a parse that filled only the
        // first output would still show up.
        for (int o = 0; o < 2; ++o) {
            add(params.hiddenWeights[o]); add(params.outputWeights[o]);
            add(params.hiddenBias[o]); add(params.outputBias[o]);
        }
        return v;
    }
};

TEST(NNetParamBlob, GivenRecordFieldByField) {
    Store s;
    const auto bytes = recordBytes("qs_b0_dat_44100x2");
    // Each field is compared with exact equality, because parsing must reproduce the stored bits
    // and not merely close values.
    ASSERT_TRUE(s.params.parseBlob(bytes.data()));
    EXPECT_EQ(s.in.inputCount, 2u);
    EXPECT_EQ(s.in.normCount, 2u);
    EXPECT_EQ(s.in.stateCount, 2u);
    EXPECT_EQ(s.out.outputCount, 2u);
    EXPECT_EQ(s.in.normScale, Eigen::Vector2d(0.012724048791064611, 0.6887676629365727));
    EXPECT_EQ(s.in.inputOffset, Eigen::Vector2d(1.8696673429511887, 5.64784026379396));
    Eigen::Matrix2d T;
    T << -55.58094958942933, -55.56398305879361, 1.0264692573569378, -1.0267826910084301;
    EXPECT_EQ(s.in.inputTransform, T);
    EXPECT_EQ(s.in.inverseTransform(0, 1), 0.48695793284770905);
    EXPECT_EQ(s.in.inverseTransform(1, 0), -0.008995887626798763);
    EXPECT_EQ(s.in.pMin, Eigen::Vector2d(0.19018290795133042, -0.4463471965526322));
    EXPECT_EQ(s.in.pMax, Eigen::Vector2d(8.019887484506512, 7.476643216957757));
    EXPECT_EQ(s.in.initialP, Eigen::Vector2d(1.8755881811168373, 5.645403703669475));
    ASSERT_EQ(s.in.initialState.size(), 2);
    EXPECT_EQ(s.in.initialState(0), 0.012003923098951638); // stored at the unaligned offset 156
    EXPECT_EQ(s.in.initialState(1), -0.5219419638590281);
    EXPECT_EQ(s.out.outputReserved, Eigen::Vector2d(0.0, 0.0));
    EXPECT_EQ(s.out.currentMin, Eigen::Vector2d(-1.1875503841922849e-11, 1.1252984599949281e-11));
    EXPECT_EQ(s.out.currentMax, Eigen::Vector2d(4.6231980057717895e-05, 0.0014771050175582485));
    EXPECT_EQ(s.out.initialCurrent, Eigen::Vector2d(2.2513797296795197e-06, 0.000293680537799523));
    // Weight (j, k) is value j + 4k: value 1 is (1, 0), value 4 is (0, 1).
    EXPECT_EQ(s.params.hiddenWeights[0](1, 0), 0.0011060596456731527);
    EXPECT_EQ(s.params.hiddenWeights[0](0, 1), 0.4707535672340729);
    EXPECT_EQ(s.params.hiddenWeights[0](3, 1), -0.054768806655913486);
    EXPECT_EQ(s.params.outputWeights[0](3), -0.44309353072934604);
    EXPECT_EQ(s.params.hiddenBias[0](0), 0.9760465234579744);
    EXPECT_EQ(s.params.outputBias[0](0), -0.770938163029158);
    EXPECT_EQ(s.params.outputWeights[1](1), -0.8266305825746186);
    EXPECT_EQ(s.params.outputBias[1](0), -0.04379250095700023);
    // In this record both outputs carry identical hidden weights and biases. Only their output
    // weights and biases differ.
    EXPECT_EQ(s.params.hiddenWeights[1], s.params.hiddenWeights[0]);
    EXPECT_EQ(s.params.hiddenBias[1], s.params.hiddenBias[0]);
}

TEST(NNetParamBlob, UnalignedCopyParsesTheSame) {
    const auto bytes = recordBytes("qs_b0_dat_48000x4");
    Store aligned, shifted;
    ASSERT_TRUE(aligned.params.parseBlob(bytes.data()));
    // Odd shifts put the record at addresses where its 4- and 8-byte fields cannot be aligned. The
    // same shifted store is parsed again for each shift, so every parse must overwrite the values
    // of the one before.
    for (std::size_t shift : {1u, 3u, 5u}) {
        std::vector<unsigned char> buffer(shift + bytes.size());
        std::memcpy(buffer.data() + shift, bytes.data(), bytes.size());
        ASSERT_TRUE(shifted.params.parseBlob(buffer.data() + shift));
        EXPECT_EQ(shifted.values(), aligned.values()) << shift;
    }
}

TEST(NNetParamBlob, SecondRecordOverwritesEverything) {
    const auto first = recordBytes("qs_b0_dat_44100x2");
    const auto second = recordBytes("qs_b0_dat_48000x8");
    Store s, fresh;
    ASSERT_TRUE(s.params.parseBlob(first.data()));
    // The storage pointer is taken after the first parse. The second record's state has the same
    // length, 2, so no reallocation is expected.
    const double* stateStorage = s.in.initialState.data();
    ASSERT_TRUE(s.params.parseBlob(second.data()));
    ASSERT_TRUE(fresh.params.parseBlob(second.data()));
    EXPECT_EQ(s.values(), fresh.values());
    EXPECT_EQ(s.in.initialState.data(), stateStorage) << "same length keeps the storage";
}

TEST(NNetParamBlob, NullRecordChangesNothing) {
    Store s;
    const auto bytes = recordBytes("qs_b0_dat_44100x4");
    ASSERT_TRUE(s.params.parseBlob(bytes.data()));
    const auto before = s.values();
    // A null record must return false and leave every value that was already loaded.
    EXPECT_FALSE(s.params.parseBlob(nullptr));
    EXPECT_EQ(s.values(), before);
}

TEST(NNetParamBlob, WrongCountsRejectTheWholeRecord) {
    // Offsets of the twelve counts; each is set to values the store has no room for.
    const int countOffsets[] = {0, 4, 152, 172, 240, 308, 344, 380, 392, 460, 496, 532};
    // The wrong values are zero, the neighbours of the real count, a larger small count, and two
    // very large values.
    const std::uint32_t wrongValues[] = {0, 1, 3, 9, 0xFFFFFFFFu, 0x02000000u};
    const auto loaded = recordBytes("qs_b0_dat_44100x2");
    // Each corruption is made in a different record from the one preloaded into the store. A
    // partially applied parse would therefore leave values that differ from before.
    const auto source = recordBytes("qs_b0_dat_48000x2");
    for (int offset : countOffsets)
        for (std::uint32_t wrong : wrongValues) {
            std::vector<unsigned char> bad = source;
            std::uint32_t right = 0;
            std::memcpy(&right, &bad[offset], 4);
            // Values equal to the real count would not corrupt anything, so they are skipped.
            if (wrong == right)
                continue;
            // The wrong value is written least significant byte first, matching the record's
            // little-endian layout.
            for (int k = 0; k < 4; ++k)
                bad[offset + k] = static_cast<unsigned char>(wrong >> (8 * k));
            Store s;
            ASSERT_TRUE(s.params.parseBlob(loaded.data()));
            const auto before = s.values();
            EXPECT_FALSE(s.params.parseBlob(bad.data())) << "offset " << offset << " value " << wrong;
            EXPECT_EQ(s.values(), before) << "offset " << offset << " value " << wrong;
        }
}

TEST(NNetParamBlob, ValuesAreReadLittleEndian) {
    // A double whose bytes differ everywhere: any byte-order mistake changes it.
    auto bytes = recordBytes("qs_b0_dat_44100x2");
    const double probe = 1.0 + 0x0102030405060708p-60;
    std::uint64_t bits;
    std::memcpy(&bits, &probe, 8);
    // Offset 244 is right after the count at offset 240 in the list above.
    for (int k = 0; k < 8; ++k)
        bytes[244 + k] = static_cast<unsigned char>(bits >> (8 * k)); // hiddenWeights value 0
    Store s;
    ASSERT_TRUE(s.params.parseBlob(bytes.data()));
    // Exact equality: with eight distinct bytes, any swapped or reversed order would give a
    // different double.
    EXPECT_EQ(s.params.hiddenWeights[0](0, 0), probe);
}

} // namespace
