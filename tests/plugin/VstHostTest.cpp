// Drives the built VST 2 plug-in the way a host does, through vsthost: in-process for the details and
// through the command-line host for one whole run.
#include "Pluck.h"
#include "Render.h"
#include "VstPlugin.h"
#include "Wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace vsthost;

const VstLibrary& library()
{
    static VstLibrary lib(BH_PLUGIN_PATH);
    return lib;
}

TEST(Vst2Plugin, HostSeesTheIdentity)
{
    VstPlugin p(library());
    auto& fx = p.effect();
    EXPECT_EQ(fx.uniqueID, ('Q' << 24) | ('Z' << 16) | ('T' << 8) | '1');
    EXPECT_EQ(fx.version, 120);
    EXPECT_EQ(fx.numPrograms, 1);
    EXPECT_EQ(fx.numParams, 8);
    EXPECT_EQ(fx.numInputs, 2);
    EXPECT_EQ(fx.numOutputs, 2);
    EXPECT_EQ(fx.initialDelay, 0);
    EXPECT_TRUE(fx.flags & effFlagsHasEditor);
    EXPECT_TRUE(fx.flags & effFlagsCanReplacing);
    EXPECT_TRUE(fx.flags & effFlagsProgramChunks);
    EXPECT_FALSE(fx.flags & effFlagsCanDoubleReplacing);
    EXPECT_FALSE(fx.flags & effFlagsIsSynth);
    EXPECT_EQ(p.effectName(), "Brine Hammer 1.2");
    EXPECT_EQ(p.product(), "Brine Hammer 1.2");
    EXPECT_EQ(p.vendor(), "Halvorn");
    EXPECT_EQ(p.vendorVersion(), 120);
    EXPECT_EQ(p.category(), 1);
}

TEST(Vst2Plugin, ParametersShowTheirNamesAndTexts)
{
    VstPlugin p(library());
    const char* names[] = {"Global Input Level", "Global Output Level", "Stomp", "Stomp Drive",
                           "Stomp Tone", "Stomp Level", "Quality", "Processing Mode"};
    const char* texts[] = {"3.3", "1.0000000", "On", "0", "32", "64", "0", "Mono"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(p.parameterName(i), names[i]);
        EXPECT_EQ(p.parameterDisplay(i), texts[i]) << names[i];
    }
}

TEST(Vst2Plugin, ParametersSetFromTextOrNormalisedValues)
{
    VstPlugin p(library());
    ASSERT_TRUE(p.setParameterText(3, "40"));
    EXPECT_EQ(p.parameterDisplay(3), "40");
    EXPECT_FLOAT_EQ(p.parameter(3), 40.0f / 64.0f);

    ASSERT_TRUE(p.setParameterText(2, "Off"));
    EXPECT_EQ(p.parameterDisplay(2), "Off");
    ASSERT_TRUE(p.setParameterText(2, "off")); // anything but the exact word means on
    EXPECT_EQ(p.parameterDisplay(2), "On");

    ASSERT_TRUE(p.setParameterText(7, "Stereo"));
    EXPECT_EQ(p.parameterDisplay(7), "Stereo");

    p.setParameter(4, 0.5f);
    EXPECT_EQ(p.parameterDisplay(4), "32");
    p.setParameter(0, 0.123f); // snapped to the 0.1 grid
    EXPECT_EQ(p.parameterDisplay(0), "1.2");
}

TEST(Vst2Plugin, StateChunkMovesBetweenTwoInstances)
{
    VstPlugin a(library());
    a.setParameterText(0, "6.5");
    a.setParameterText(2, "Off");
    a.setParameterText(3, "45");
    a.setParameterText(5, "12");
    a.setParameterText(6, "1");
    a.setParameterText(7, "Stereo");
    const auto chunk = a.state();
    ASSERT_GT(chunk.size(), 9u);
    EXPECT_EQ(std::string(chunk.data(), 4), "VC2!");

    VstPlugin b(library());
    b.setState(chunk);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(b.parameter(i), a.parameter(i)) << i;
        EXPECT_EQ(b.parameterDisplay(i), a.parameterDisplay(i)) << i;
    }
    EXPECT_EQ(b.state(), chunk);
}

struct Layout {
    int inputs, outputs;
    const char* mode;
};

std::string caseName(const ::testing::TestParamInfo<std::tuple<double, Layout>>& info)
{
    const Layout& layout = std::get<1>(info.param);
    return std::to_string(int(std::get<0>(info.param))) + "Hz_" + std::to_string(layout.inputs) + "in" +
           std::to_string(layout.outputs) + "out";
}

class Vst2Processing : public ::testing::TestWithParam<std::tuple<double, Layout>> {};

TEST_P(Vst2Processing, RendersTheWholeInputFinite)
{
    const auto [rate, layout] = GetParam();
    VstPlugin p(library());
    p.setParameterText(3, "40");
    p.setParameterText(7, layout.mode);
    Audio input = pluckedPhrase(rate, 0.6);
    if (layout.inputs == 2)
        input.channels.push_back(input.channels[0]);
    const Audio output = render(p, input, layout.outputs, 480);
    ASSERT_EQ(output.numChannels(), layout.outputs);
    ASSERT_EQ(output.numFrames(), input.numFrames());
    for (const auto& channel : output.channels)
        for (float v : channel)
            ASSERT_TRUE(std::isfinite(v));
    EXPECT_NE(output.channels[0], input.channels[0]) << "the pedal is on";
    const auto level = levels(output);
    EXPECT_GT(level[0].rmsDb, -40.0);
    if (layout.inputs == 1 && layout.outputs == 2)
        EXPECT_EQ(output.channels[1], output.channels[0]) << "mono in is spread to both outputs";
}

INSTANTIATE_TEST_SUITE_P(RatesAndLayouts, Vst2Processing,
                         ::testing::Combine(::testing::Values(44100.0, 48000.0, 96000.0),
                                            ::testing::Values(Layout{1, 1, "Mono"}, Layout{1, 2, "Mono"},
                                                              Layout{2, 2, "Stereo"})),
                         caseName);

TEST(Vst2CommandLineHost, RendersTheBuiltInPhraseAndSavesState)
{
    const std::string dir = ::testing::TempDir();
    const std::string wav = dir + "vsthost-default.wav", state = dir + "vsthost-state.bin";
    const std::string command = std::string(BH_VSTHOST_PATH) + " " + BH_PLUGIN_PATH +
                                " --set stomp1_drive=30 --set stereo_proc=Stereo --seconds 1 --out " + wav +
                                " --save-state " + state + " > " + dir + "vsthost-out.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Audio out = readWav(wav);
    EXPECT_EQ(out.sampleRate, 44100.0);
    EXPECT_EQ(out.numChannels(), 2);
    EXPECT_EQ(out.numFrames(), 44100);

    const std::string info = std::string(BH_VSTHOST_PATH) + " " + BH_PLUGIN_PATH + " --load-state " + state +
                             " --info > " + dir + "vsthost-info.txt";
    ASSERT_EQ(std::system(info.c_str()), 0);
    std::FILE* f = std::fopen((dir + "vsthost-info.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string text(8192, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    EXPECT_NE(text.find("vendor version  120"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Stomp Drive\"        30"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Processing Mode\"    Stereo"), std::string::npos) << text;
}

TEST(Vst2CommandLineHost, RefusesWhatItCannotDo)
{
    const std::string base = std::string(BH_VSTHOST_PATH) + " ";
    EXPECT_NE(std::system((base + "/nonexistent.so 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((base + BH_PLUGIN_PATH + " --set nothing=1 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((base + BH_PLUGIN_PATH + " --in /nonexistent.wav --out /tmp/x.wav 2>/dev/null").c_str()), 0);
}

} // namespace
