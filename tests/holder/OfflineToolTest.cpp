// The offline renderer end to end: a WAV in, the pedal's output out, bad arguments refused.
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("bh_offline_test");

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
    const std::string command = std::string(BH_OFFLINE_TOOL) + " " + arguments + " > /dev/null 2>&1";
    return std::system(command.c_str());
}

std::unique_ptr<juce::AudioFormatReader> open(const juce::File& file)
{
    juce::WavAudioFormat wav;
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

TEST(OfflineTool, RefusesBadArguments)
{
    const juce::File in = writeSine("short.wav", 1, 44100.0, 100);
    const std::string files = in.getFullPathName().toStdString() + " " + folder.getChildFile("x.wav").getFullPathName().toStdString();
    EXPECT_NE(runTool(files + " --drive 65"), 0);
    EXPECT_NE(runTool(files + " --mode quad"), 0);
    EXPECT_NE(runTool(files + " --quality"), 0);
    EXPECT_NE(runTool(folder.getChildFile("missing.wav").getFullPathName().toStdString() + " out.wav"), 0);
    EXPECT_NE(runTool(""), 0);
}
