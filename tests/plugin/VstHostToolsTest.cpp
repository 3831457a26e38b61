// The command-line host's own parts: its WAV files and its plucked-string input.
#include "Pluck.h"
#include "Wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

using namespace vsthost;

// The strongest autocorrelation lag between periods of 60 Hz and 1 kHz, refined by a parabola.
double pitch(const std::vector<float>& x, double rate, size_t from, size_t count)
{
    double bestLag = 0, best = -1e300;
    std::vector<double> r;
    // At 44100 Hz the search covers lags 44 to 735 samples. r is filled up to maxLag + 1 so every
    // candidate has a neighbour on each side. x is read up to index from + count + maxLag, which
    // the caller's buffer must hold.
    const int minLag = int(rate / 1000), maxLag = int(rate / 60);
    for (int lag = 0; lag <= maxLag + 1; ++lag) {
        double sum = 0;
        for (size_t i = from; i < from + count; ++i)
            sum += double(x[i]) * x[i + lag];
        r.push_back(sum);
    }
    // Keeps the largest local maximum inside the range; lag 0, the largest value of all, lies
    // outside it.
    for (int lag = minLag; lag <= maxLag; ++lag)
        if (r[lag] > best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            best = r[lag];
            const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            // Fits a parabola through the three values and moves the lag to its vertex. For 110 Hz
            // at 44100 Hz the true period, about 400.9 samples, falls between two integer lags.
            bestLag = lag + 0.5 * (a - c) / (a - 2 * b + c);
        }
    return rate / bestLag;
}

TEST(PluckedString, SoundsAtItsFrequencyAtEveryRate)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (double frequency : {82.41, 110.0, 196.0, 329.63}) {
            // One second of output holds the 0.4 s the window reaches plus the largest lag of 1/60
            // s.
            std::vector<float> out(static_cast<size_t>(rate));
            std::uint32_t seed = 7;
            addPluckedString(out, rate, 0.0, frequency, 2.0, seed);
            // Measures 0.2 s starting at 0.2 s, after the attack. The tolerance is 0.05 percent,
            // which is 0.055 Hz at 110 Hz.
            EXPECT_NEAR(pitch(out, rate, size_t(0.2 * rate), size_t(0.2 * rate)), frequency, frequency * 0.0005)
                << rate << " Hz rate";
        }
}

TEST(PluckedString, DecaysBySixtyDecibelsOverItsDecayTime)
{
    const double rate = 48000;
    std::vector<float> out(size_t(2 * rate));
    std::uint32_t seed = 7;
    addPluckedString(out, rate, 0.0, 110.0, 1.0, seed);
    auto rms = [&](double at) {
        double sum = 0;
        // 50 ms windows at 0.1 s and 0.9 s lie 0.8 s apart, so a fall of 60 dB per 1 s decay time
        // predicts about -48 dB between them.
        const size_t from = size_t(at * rate), n = size_t(0.05 * rate);
        for (size_t i = from; i < from + n; ++i)
            sum += double(out[i]) * out[i];
        return std::sqrt(sum / n);
    };
    const double drop = 20 * std::log10(rms(0.9) / rms(0.1));
    EXPECT_NEAR(drop, -60.0 * 0.8, 8.0); // the loss filter takes a little more from the upper partials
    EXPECT_EQ(out[size_t(1.5 * rate)], 0.0f) << "the note ends after its decay time";
}

TEST(PluckedPhrase, IsDeterministicAndPeaksAtMinusSixDecibels)
{
    const auto a = pluckedPhrase(44100.0), b = pluckedPhrase(44100.0);
    ASSERT_EQ(a.numChannels(), 1);
    // The default phrase lasts 4.2 s, which is 185220 frames at 44100 Hz.
    EXPECT_EQ(a.numFrames(), int(4.2 * 44100));
    // Two calls with the same rate must give identical samples, so no state carries over between
    // calls.
    EXPECT_EQ(a.channels, b.channels);
    float peak = 0;
    for (float v : a.channels[0])
        peak = std::max(peak, std::abs(v));
    // A peak of exactly 0.5 is 20 log10(0.5), about -6.02 dB.
    EXPECT_FLOAT_EQ(peak, 0.5f);
    // The second argument is the length in seconds: one second at 96 kHz gives 96000 frames.
    EXPECT_EQ(pluckedPhrase(96000.0, 1.0).numFrames(), 96000);
}

TEST(Wav, FloatFilesRoundTrip)
{
    Audio a;
    a.sampleRate = 96000;
    // Values beyond full scale and tiny values must come back unchanged, which rules out clipping
    // and integer conversion. -0.0 compares equal to 0.0, so its sign is not checked.
    a.channels = {{0.0f, 0.5f, -1.0f, 1e-7f}, {0.25f, -0.25f, 2.0f, -0.0f}};
    const auto path = ::testing::TempDir() + "roundtrip.wav";
    writeWav(path, a);
    const auto b = readWav(path);
    EXPECT_EQ(b.sampleRate, 96000.0);
    EXPECT_EQ(b.channels, a.channels);
}

std::vector<unsigned char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file into the vector through stream-buffer iterators.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Wav, FloatFilesCarryTheExtendedFormatChunkAndAFactChunk)
{
    Audio a;
    a.sampleRate = 48000;
    a.channels = {{0.5f, -0.5f, 0.25f}, {1.0f, 0.0f, -1.0f}};
    const auto path = ::testing::TempDir() + "header.wav";
    writeWav(path, a);
    const auto bytes = readBytes(path);
    // RIFF size, "fmt " of 18 bytes: format 3, 2 channels, 48000 Hz, 384000 bytes/s, 8-byte frames,
    // 32 bits, extension size 0; "fact" of 4 bytes: 3 frames; "data" of 24 bytes.
    const std::vector<unsigned char> expected = {
        'R', 'I', 'F', 'F', 74, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 18, 0, 0, 0, 3, 0, 2, 0,
        0x80, 0xbb, 0, 0, 0x00, 0xdc, 0x05, 0, 8, 0, 32, 0, 0, 0, 'f', 'a', 'c', 't', 4, 0, 0, 0, 3, 0, 0, 0,
        'd', 'a', 't', 'a', 24, 0, 0, 0};
    // The samples follow the header: 3 frames of 2 channels of 4-byte floats, 24 bytes, checked
    // here only by count.
    ASSERT_EQ(bytes.size(), expected.size() + 24);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + long(expected.size())), expected);
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of the statement.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<unsigned char> pcmFile(int bits, int channels, const std::vector<unsigned char>& data)
{
    // block is bytes per frame. For example, 2 channels of 16 bits give 4 bytes, for a byte rate
    // of 44100 × 4 = 176400.
    const unsigned rate = 44100, block = unsigned(channels * bits / 8), size = unsigned(data.size());
    auto le = [](std::vector<unsigned char>& v, unsigned x, int n) {
        for (int i = 0; i < n; ++i)
            v.push_back((unsigned char)(x >> (8 * i)));
    };
    std::vector<unsigned char> f = {'R', 'I', 'F', 'F'};
    le(f, 36 + size, 4);
    for (char c : std::string("WAVEfmt "))
        f.push_back((unsigned char)c);
    // A plain 16-byte format chunk with format tag 1, integer PCM.
    le(f, 16, 4);
    le(f, 1, 2);
    le(f, unsigned(channels), 2);
    le(f, rate, 4);
    le(f, rate * block, 4);
    le(f, block, 2);
    le(f, unsigned(bits), 2);
    for (char c : std::string("LIST"))
        f.push_back((unsigned char)c); // an odd-sized chunk before the data: padded
    // The chunk claims 3 bytes but 4 are written, the fourth being the pad byte. The reader must
    // round odd chunk sizes up to reach "data".
    le(f, 3, 4);
    f.insert(f.end(), {1, 2, 3, 0});
    for (char c : std::string("data"))
        f.push_back((unsigned char)c);
    le(f, size, 4);
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

TEST(Wav, ReadsPcmOfSixteenAndTwentyFourBits)
{
    const auto path = ::testing::TempDir() + "pcm.wav";
    // Two stereo frames. The expected values show 16-bit samples divided by 32768, so the largest
    // positive sample reads as 32767 / 32768, not 1.
    writeBytes(path, pcmFile(16, 2, {0x00, 0x40, 0x00, 0x80, 0xff, 0x7f, 0x00, 0x00}));
    auto a = readWav(path);
    ASSERT_EQ(a.numChannels(), 2);
    ASSERT_EQ(a.numFrames(), 2);
    EXPECT_EQ(a.channels[0][0], 0.5f);
    EXPECT_EQ(a.channels[1][0], -1.0f);
    EXPECT_EQ(a.channels[0][1], 32767.0f / 32768.0f);

    // 24-bit samples are divided by 8388608, which is 2 to the 23rd, so the smallest step reads as
    // 1 / 8388608.
    writeBytes(path, pcmFile(24, 1, {0x00, 0x00, 0xc0, 0x01, 0x00, 0x00}));
    a = readWav(path);
    ASSERT_EQ(a.numFrames(), 2);
    EXPECT_EQ(a.channels[0][0], -0.5f);
    EXPECT_EQ(a.channels[0][1], 1.0f / 8388608.0f);
}

TEST(Wav, RefusesWhatItCannotRead)
{
    const auto path = ::testing::TempDir() + "bad.wav";
    // A RIFF file whose form type is not WAVE.
    writeBytes(path, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '});
    EXPECT_THROW(readWav(path), std::runtime_error);
    // 8-bit PCM is refused as a whole.
    writeBytes(path, pcmFile(8, 1, {0x80, 0x80}));
    EXPECT_THROW(readWav(path), std::runtime_error);
    auto truncated = pcmFile(16, 1, {0x00, 0x40, 0x00, 0x40});
    truncated.resize(truncated.size() - 3); // the data chunk claims more than the file holds
    writeBytes(path, truncated);
    // Only one data byte is left, less than one 16-bit frame, and the read gives zero frames
    // instead of an exception.
    EXPECT_EQ(readWav(path).numFrames(), 0);
    EXPECT_THROW(readWav(::testing::TempDir() + "missing.wav"), std::runtime_error);
}

} // namespace
