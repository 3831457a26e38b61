// Drives the built VST 2 plug-in the way a host does, through vsthost: in-process for the details and
// through the command-line host for one whole run.
#include "Pluck.h"
#include "Render.h"
#include "VstPlugin.h"
#include "Wav.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <thread>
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
    // The four characters are packed into one 32-bit int with the first character in the top byte,
    // so 'Q' lands in bits 24 to 31 and '1' in bits 0 to 7.
    EXPECT_EQ(fx.uniqueID, ('Q' << 24) | ('Z' << 16) | ('T' << 8) | '1');
    // 120 is the same number the host reads back as vendor version below, and it matches the "1.2"
    // in both names.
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

TEST(Vst2Plugin, BothEntryPointsCreateThePlugInAndNothingElseIsExported)
{
    // The second argument names the entry symbol to call, so this instance is created through
    // "main" instead of the entry that library() uses.
    VstLibrary viaMain(BH_PLUGIN_PATH, "main");
    VstPlugin p(viaMain);
    EXPECT_EQ(p.effectName(), "Brine Hammer 1.2");
    // A second dlopen of a path that is already loaded returns the same handle with its reference
    // count raised. The dlclose below only drops that count again, so the library stays loaded.
    void* handle = dlopen(BH_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(dlsym(handle, "VSTPluginMain"), nullptr);
    EXPECT_NE(dlsym(handle, "main"), nullptr);
    // Only the two VST 2 entry points may be visible; this symbol must not be found in the dynamic
    // symbol table.
    EXPECT_EQ(dlsym(handle, "createPluginFilter"), nullptr);
    dlclose(handle);
}

TEST(Vst2Plugin, ParametersShowTheirNamesAndTexts)
{
    VstPlugin p(library());
    const char* names[] = {"Global Input Level", "Global Output Level", "Stomp", "Stomp Drive",
                           "Stomp Tone", "Stomp Level", "Quality", "Processing Mode"};
    // These are the display texts of a fresh instance, that is the defaults, in parameter order,
    // and each entry lines up with names at the same index.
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
    // Parameter 3 runs from 0 to 64, so the text 40 stores the normalised value 40 / 64 = 0.625.
    EXPECT_FLOAT_EQ(p.parameter(3), 40.0f / 64.0f);

    ASSERT_TRUE(p.setParameterText(2, "Off"));
    EXPECT_EQ(p.parameterDisplay(2), "Off");
    ASSERT_TRUE(p.setParameterText(2, "off")); // anything but the exact word means on
    EXPECT_EQ(p.parameterDisplay(2), "On");

    ASSERT_TRUE(p.setParameterText(7, "Stereo"));
    EXPECT_EQ(p.parameterDisplay(7), "Stereo");

    // Half of the 0 to 64 range shows as 32.
    p.setParameter(4, 0.5f);
    EXPECT_EQ(p.parameterDisplay(4), "32");
    // 0.123 of the 0 to 10 range is 1.23, which shows as 1.2.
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
    // The chunk must open with the four-byte tag checked below and must hold more than that tag.
    const auto chunk = a.state();
    ASSERT_GT(chunk.size(), 9u);
    EXPECT_EQ(std::string(chunk.data(), 4), "VC2!");

    VstPlugin b(library());
    b.setState(chunk);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(b.parameter(i), a.parameter(i)) << i;
        EXPECT_EQ(b.parameterDisplay(i), a.parameterDisplay(i)) << i;
    }
    // Saving b again must give the same bytes, so loading and saving are exact inverses for these
    // values.
    EXPECT_EQ(b.state(), chunk);
}

// One processing case: the channel counts handed to the instance and the text set on parameter 7
// for it.
struct Layout {
    int inputs, outputs;
    const char* mode;
};

// Builds names such as "44100Hz_1in2out" from the rate and the layout. Each of the nine
// combinations gets a distinct name made only of letters, digits and underscores, as gtest
// requires.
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
    // The phrase has one channel, so a two-input layout gets a copy of it as its second channel.
    Audio input = pluckedPhrase(rate, 0.6);
    if (layout.inputs == 2)
        input.channels.push_back(input.channels[0]);
    const Audio output = render(p, input, layout.outputs, 480);
    ASSERT_EQ(output.numChannels(), layout.outputs);
    // The output must be as long as the input; with an initial delay of zero nothing is trimmed or
    // padded.
    ASSERT_EQ(output.numFrames(), input.numFrames());
    for (const auto& channel : output.channels)
        for (float v : channel)
            ASSERT_TRUE(std::isfinite(v));
    // Drive is set to 40, so the first output channel has to differ from the dry input.
    EXPECT_NE(output.channels[0], input.channels[0]) << "the pedal is on";
    const auto level = levels(output);
    EXPECT_GT(level[0].rmsDb, -40.0);
    if (layout.inputs == 1 && layout.outputs == 2)
        EXPECT_EQ(output.channels[1], output.channels[0]) << "mono in is spread to both outputs";
}

// Three rates times three layouts gives nine cases.
INSTANTIATE_TEST_SUITE_P(RatesAndLayouts, Vst2Processing,
                         ::testing::Combine(::testing::Values(44100.0, 48000.0, 96000.0),
                                            ::testing::Values(Layout{1, 1, "Mono"}, Layout{1, 2, "Mono"},
                                                              Layout{2, 2, "Stereo"})),
                         caseName);

TEST(Vst2Plugin, AutomationFromAnotherThreadWhileAudioRuns)
{
    VstPlugin p(library());
    ASSERT_TRUE(p.setLayout(2, 2));
    p.start(48000.0, 256);
    std::atomic<bool> done{false};
    // Runs until done is set. It sweeps x through 97 steps from 0 to 1, so the five continuous
    // parameters move in opposite directions while audio runs.
    std::thread automation([&] {
        for (int step = 0; !done; ++step) {
            const float x = float(step % 97) / 96.0f;
            p.setParameter(0, x);        // input level
            p.setParameter(1, 1.0f - x); // output level
            p.setParameter(3, x);        // drive
            p.setParameter(4, 1.0f - x); // tone
            p.setParameter(5, x);        // level
            if (step % 25 == 0)
                p.setParameter(7, float((step / 25) % 2)); // processing mode: suspends processing
            if (step % 40 == 0)
                p.setParameter(6, float((step / 40) % 2)); // quality
        }
    });
    // This is one second of phrase at 48 kHz, 48000 frames, replayed in a loop by the modulo
    // below. 600 blocks of 256 frames is 153600 frames, a little over three passes.
    const auto phrase = pluckedPhrase(48000.0, 1.0).channels[0];
    std::vector<float> l(256), r(256), outL(256), outR(256);
    float* in[] = {l.data(), r.data()};
    float* out[] = {outL.data(), outR.data()};
    // The result is collected over all blocks instead of asserted inside the loop. That way a
    // failure cannot return early and leave the automation thread running unjoined.
    bool finite = true;
    for (int block = 0; block < 600; ++block) {
        for (int i = 0; i < 256; ++i)
            l[i] = r[i] = phrase[(block * 256 + i) % phrase.size()];
        p.process(in, out, 256);
        for (int i = 0; i < 256; ++i)
            finite = finite && std::isfinite(outL[i]) && std::isfinite(outR[i]);
    }
    // This must come before the join, or the automation loop never ends and join blocks forever.
    done = true;
    automation.join();
    p.stop();
    EXPECT_TRUE(finite);
}

// The second run loads the state file the first run saved. It can only print drive 30 and Stereo
// if the first run wrote them into that file.
TEST(Vst2CommandLineHost, RendersTheBuiltInPhraseAndSavesState)
{
    const std::string dir = ::testing::TempDir();
    const std::string wav = dir + "vsthost-default.wav", state = dir + "vsthost-state.bin";
    const std::string command = std::string(BH_VSTHOST_PATH) + " " + BH_PLUGIN_PATH +
                                " --set stomp1_drive=30 --set stereo_proc=Stereo --seconds 1 --out " + wav +
                                " --save-state " + state + " > " + dir + "vsthost-out.txt";
    // std::system returns the command's status, and zero means the host exited with success.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Audio out = readWav(wav);
    // --seconds 1 at 44100 Hz gives 44100 stereo frames.
    EXPECT_EQ(out.sampleRate, 44100.0);
    EXPECT_EQ(out.numChannels(), 2);
    EXPECT_EQ(out.numFrames(), 44100);

    const std::string info = std::string(BH_VSTHOST_PATH) + " " + BH_PLUGIN_PATH + " --load-state " + state +
                             " --info > " + dir + "vsthost-info.txt";
    ASSERT_EQ(std::system(info.c_str()), 0);
    std::FILE* f = std::fopen((dir + "vsthost-info.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    // Reads at most 8192 bytes; the resize trims the string to the count fread returned.
    std::string text(8192, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    EXPECT_NE(text.find("vendor version  120"), std::string::npos) << text;
    // The info listing pads each quoted name to a column before its value, so the spaces in these
    // strings are part of the match.
    EXPECT_NE(text.find("\"Stomp Drive\"        30"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Processing Mode\"    Stereo"), std::string::npos) << text;
}

TEST(Vst2CommandLineHost, RefusesWhatItCannotDo)
{
    const std::string base = std::string(BH_VSTHOST_PATH) + " ";
    // Each of these must give a non-zero exit: a library path that does not exist, a parameter
    // name the plug-in lacks, and an input file that does not exist. Error output is discarded.
    EXPECT_NE(std::system((base + "/nonexistent.so 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((base + BH_PLUGIN_PATH + " --set nothing=1 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((base + BH_PLUGIN_PATH + " --in /nonexistent.wav --out /tmp/x.wav 2>/dev/null").c_str()), 0);
}

// Returns an empty string when the file cannot be opened, so a later find fails the expectation
// instead of crashing. Reads at most 8192 bytes.
std::string readText(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr)
        return {};
    std::string text(8192, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    return text;
}

// One refused command: the arguments given to the host and a piece of text its error output must
// contain.
struct RefusedSet {
    const char* arguments;
    const char* message; // what the refusal must say
};

TEST(Vst2CommandLineHost, RefusesParameterTextsItsParametersDoNotTake)
{
    const std::string err = ::testing::TempDir() + "vsthost-refused.txt";
    // Parameters are named here by identifier, display name or index. Ranges, word choices and
    // letter case are all checked. "0" is refused for stomp1_on even though the plug-in's own text
    // parsing treats anything but "Off" as on. 99999999999 is larger than an int and must still be
    // reported as no parameter.
    const RefusedSet cases[] = {
        {"--set stomp1_drive=garbage", "stomp1_drive takes a number from 0 to 64, not \"garbage\""},
        {"--set stomp1_drive=64.5", "stomp1_drive takes a number from 0 to 64"},
        {"--set 0=-1", "0 takes a number from 0.0 to 10.0"},
        {"--set global_in_level=nan", "global_in_level takes a number from 0.0 to 10.0"},
        {"--set stomp1_on=0", "stomp1_on takes Off or On, not \"0\""},
        {"--set \"Processing Mode=stereo\"", "Processing Mode takes Mono or Stereo"},
        {"--set 99999999999=1", "no parameter 99999999999: NAME is an index from 0 to 7"},
        {"--set-normalised stomp1_tone=1.5", "stomp1_tone takes a normalised value from 0 to 1"},
        {"--set-normalised stomp1_tone=x", "stomp1_tone takes a normalised value from 0 to 1"},
        {"--block 12x", "--block takes a number, not \"12x\""},
    };
    for (const auto& c : cases) {
        const std::string command =
            std::string(BH_VSTHOST_PATH) + " " + BH_PLUGIN_PATH + " " + c.arguments + " --info > /dev/null 2> " + err;
        EXPECT_NE(std::system(command.c_str()), 0) << c.arguments;
        EXPECT_NE(readText(err).find(c.message), std::string::npos) << c.arguments << ": " << readText(err);
    }
    // Values at or inside their limits must be accepted: drive 64, input 9.9 and the normalised
    // maximum 1. Here standard output, not error output, goes into the file, so the info listing
    // is read back from it.
    const std::string taken = std::string(BH_VSTHOST_PATH) + " " + BH_PLUGIN_PATH +
                              " --set stomp1_drive=64 --set 2=Off --set 0=9.9 --set-normalised 4=1 --info > " + err;
    ASSERT_EQ(std::system(taken.c_str()), 0);
    EXPECT_NE(readText(err).find("\"Stomp Drive\"        64"), std::string::npos) << readText(err);
    EXPECT_NE(readText(err).find("\"Stomp\"              Off"), std::string::npos) << readText(err);
}

TEST(Vst2CommandLineHost, BypassPassesThePhraseThrough)
{
    const std::string wav = ::testing::TempDir() + "vsthost-bypass.wav";
    // Drive 60 would change the sound, so output identical to the phrase shows that bypass leaves
    // the samples untouched.
    const std::string command = std::string(BH_VSTHOST_PATH) + " " + BH_PLUGIN_PATH +
                                " --bypass --set stomp1_drive=60 --seconds 0.5 --out " + wav + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Audio out = readWav(wav);
    // The host's phrase must match pluckedPhrase at 44100 Hz and the same length sample for
    // sample.
    const Audio phrase = pluckedPhrase(44100.0, 0.5);
    ASSERT_EQ(out.numChannels(), 2);
    EXPECT_EQ(out.channels[0], phrase.channels[0]);
    EXPECT_EQ(out.channels[1], phrase.channels[0]) << "one input is copied to the second output";
}

} // namespace
