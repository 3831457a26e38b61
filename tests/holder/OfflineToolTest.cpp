// The offline renderer end to end: a WAV in, the pedal's output out, bad arguments refused.
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// All test files go in one folder under the temp directory. Names are reused across runs, which is
// why writeSine deletes any old file first.
const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("bh_offline_test");

// Writes a 24-bit WAV whose channel c holds a 0.5-amplitude sine at 220 + 110·c Hz. A stereo
// file's left channel therefore equals a mono file's only channel at the same rate and length.
juce::File writeSine(const char* name, int channels, double rate, int frames)
{
    folder.createDirectory();
    const juce::File file = folder.getChildFile(name);
    file.deleteFile();
    juce::AudioBuffer<float> buffer(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample(c, i, float(0.5 * std::sin(2 * M_PI * (220.0 + 110 * c) * i / rate)));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(file.createOutputStream().release(), rate, unsigned(channels), 24, {}, 0));
    writer->writeFromAudioSampleBuffer(buffer, 0, frames);
    return file;
}

int runTool(const std::string& arguments)
{
    // The tool's path comes from BH_OFFLINE_TOOL. Its output is discarded, and the result of
    // std::system is only compared with zero.
    const std::string command = std::string(BH_OFFLINE_TOOL) + " " + arguments + " > /dev/null 2>&1";
    return std::system(command.c_str());
}

std::unique_ptr<juce::AudioFormatReader> open(const juce::File& file)
{
    juce::WavAudioFormat wav;
    // On failure the reader is null and the stream is deleted, because of the true argument.
    return std::unique_ptr<juce::AudioFormatReader>(wav.createReaderFor(file.createInputStream().release(), true));
}

} // namespace

TEST(OfflineTool, RendersTheModeAndKeepsLengthAndRate)
{
    const juce::File in = writeSine("mono.wav", 1, 48000.0, 24000);
    const juce::File out = folder.getChildFile("mono-stereo.wav");
    ASSERT_EQ(runTool(in.getFullPathName().toStdString() + " " + out.getFullPathName().toStdString() +
                      " --mode mono-stereo --drive 50 --quality 0"),
              0);
    auto reader = open(out);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->numChannels, 2u);
    EXPECT_EQ(reader->lengthInSamples, 24000);
    EXPECT_EQ(reader->sampleRate, 48000.0);
    juce::AudioBuffer<float> y(2, 24000);
    reader->read(&y, 0, 24000, 0, true, true);
    double energy = 0;
    // The first half is skipped so that the input ramp's fade-in does not count. In the second
    // half both channels must be finite and equal and carry a mean power above 1e-3, which rules
    // out silence.
    for (int i = 12000; i < 24000; ++i) {
        ASSERT_TRUE(std::isfinite(y.getSample(0, i)));
        ASSERT_EQ(y.getSample(0, i), y.getSample(1, i));
        energy += double(y.getSample(0, i)) * y.getSample(0, i);
    }
    EXPECT_GT(energy / 12000, 1e-3);
}

TEST(OfflineTool, FootSwitchOffPassesTheFileUnchanged)
{
    const juce::File in = writeSine("stereo.wav", 2, 44100.0, 4410);
    const juce::File out = folder.getChildFile("dry.wav");
    // With the foot switch off, the output read as float must equal the input sample for sample.
    ASSERT_EQ(runTool(in.getFullPathName().toStdString() + " " + out.getFullPathName().toStdString() + " --stomp 0"), 0);
    auto a = open(in), b = open(out);
    ASSERT_NE(b, nullptr);
    juce::AudioBuffer<float> x(2, 4410), y(2, 4410);
    a->read(&x, 0, 4410, 0, true, true);
    b->read(&y, 0, 4410, 0, true, true);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4410; ++i)
            ASSERT_EQ(x.getSample(c, i), y.getSample(c, i));
}

// Returns an empty buffer when the file cannot be opened, so a comparison with it fails on length
// instead of crashing.
juce::AudioBuffer<float> readAll(const juce::File& file)
{
    auto reader = open(file);
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> x(int(reader->numChannels), int(reader->lengthInSamples));
    reader->read(&x, 0, x.getNumSamples(), 0, true, true);
    return x;
}

// Compares one chosen channel of each buffer exactly. Buffers of different length never count as
// the same.
bool same(const juce::AudioBuffer<float>& a, int chA, const juce::AudioBuffer<float>& b, int chB)
{
    if (a.getNumSamples() != b.getNumSamples())
        return false;
    for (int i = 0; i < a.getNumSamples(); ++i)
        if (a.getSample(chA, i) != b.getSample(chB, i))
            return false;
    return true;
}

TEST(OfflineTool, ModesProcessTheChannelsTheInputHasAsThePlugInDoes)
{
    const juce::File mono = writeSine("one.wav", 1, 44100.0, 8820), stereo = writeSine("two.wav", 2, 44100.0, 8820);
    auto render = [](const juce::File& in, const char* name, const std::string& options) {
        const juce::File out = folder.getChildFile(name);
        EXPECT_EQ(runTool(in.getFullPathName().toStdString() + " " + out.getFullPathName().toStdString() + options), 0)
            << name;
        return readAll(out);
    };
    const auto x = readAll(mono), y = readAll(stereo);
    // A mono file in the stereo mode is processed in mono, never written back unchanged.
    const auto monoStereoMode = render(mono, "one-stereo.wav", ""), monoMonoMode = render(mono, "one-mono.wav", " --mode mono");
    ASSERT_EQ(monoStereoMode.getNumChannels(), 1);
    EXPECT_FALSE(same(monoStereoMode, 0, x, 0));
    EXPECT_TRUE(same(monoStereoMode, 0, monoMonoMode, 0));
    // A stereo file in the mono mode: the left channel (the mono file's sine) processed onto both
    // outputs, as the plug-in on a stereo bus does.
    const auto stereoMonoMode = render(stereo, "two-mono.wav", " --mode mono");
    const auto monoToStereo = render(mono, "one-mono-stereo.wav", " --mode mono-stereo");
    ASSERT_EQ(stereoMonoMode.getNumChannels(), 2);
    // Equal to the mono-stereo mode on the mono file, because the stereo file's left channel is
    // the same 220 Hz sine.
    EXPECT_TRUE(same(stereoMonoMode, 0, monoToStereo, 0));
    EXPECT_TRUE(same(stereoMonoMode, 1, monoToStereo, 1));
    // The right output carries the processed left channel, not the stereo file's own 330 Hz right
    // channel.
    EXPECT_FALSE(same(stereoMonoMode, 1, y, 1));
}

TEST(OfflineTool, WritesTheFloatHeaderWithItsExtensionAndFactChunk)
{
    const juce::File in = writeSine("header-in.wav", 1, 44100.0, 1000);
    const juce::File out = folder.getChildFile("header-out.wav");
    ASSERT_EQ(runTool(in.getFullPathName().toStdString() + " " + out.getFullPathName().toStdString()), 0);
    juce::MemoryBlock bytes;
    ASSERT_TRUE(out.loadFileAsData(bytes));
    // More than 58 bytes covers the RIFF header (12), the fmt chunk (8 + 18), the fact chunk (8 +
    // 4) and the data chunk header (8).
    ASSERT_GT(bytes.getSize(), 58u);
    const auto* b = static_cast<const unsigned char*>(bytes.getData());
    // Reads a little-endian 32-bit value at a byte offset. The top byte goes through unsigned
    // before its 24-bit shift.
    auto u32 = [b](int at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | unsigned(b[at + 3]) << 24; };
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b) + 12, 4), "fmt ");
    EXPECT_EQ(u32(16), 18u) << "format chunk with its extension size";
    EXPECT_EQ(b[20] | b[21] << 8, 3) << "IEEE float";
    // The format fields start at 20, so 16 bytes later the extension size sits at 36, and the
    // 18-byte fmt chunk ends at 38.
    EXPECT_EQ(b[36] | b[37] << 8, 0) << "extension size";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b) + 38, 4), "fact");
    // The fact chunk starts at 38, and its id and size take 8 bytes, so the frame count sits at 46
    // and must equal the 1000 input frames.
    EXPECT_EQ(u32(46), 1000u) << "frames in the fact chunk";
}

TEST(OfflineTool, RefusesBadArguments)
{
    const juce::File in = writeSine("short.wav", 1, 44100.0, 100);
    const std::string files = in.getFullPathName().toStdString() + " " + folder.getChildFile("x.wav").getFullPathName().toStdString();
    // Every case must fail: drive 65 is out of range, quad is no mode, --quality lacks its value,
    // the input file is missing, or no arguments are given.
    EXPECT_NE(runTool(files + " --drive 65"), 0);
    EXPECT_NE(runTool(files + " --mode quad"), 0);
    EXPECT_NE(runTool(files + " --quality"), 0);
    EXPECT_NE(runTool(folder.getChildFile("missing.wav").getFullPathName().toStdString() + " out.wav"), 0);
    EXPECT_NE(runTool(""), 0);
    const juce::File three = writeSine("three.wav", 3, 44100.0, 100);
    EXPECT_NE(runTool(three.getFullPathName().toStdString() + " " + folder.getChildFile("y.wav").getFullPathName().toStdString()), 0)
        << "only one or two channels are processed";
}
