// The built VST 2 plug-in under the host's bypass: every block is the dry input, whatever buffers the host
// hands over and while setting changes suspend the processor on another thread.
#include "VstPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vsthost;

const VstLibrary& library()
{
    static VstLibrary lib(BH_PLUGIN_PATH);
    return lib;
}

// Input channel c of block b: a tone that differs from channel to channel and from block to block.
float inputSample(int c, long b, int i)
{
    return 0.5f * std::sin(0.01f * float(b * 64 + i) * float(c + 1)) + 0.1f * float(c + 1);
}

struct Layout {
    int inputs, outputs;
};

TEST(Vst2Bypass, BlocksStayDryWhileQualityAndModeFlipOnAnotherThread)
{
    constexpr int frames = 64;
    for (const Layout l : {Layout{2, 2}, Layout{1, 2}, Layout{1, 1}}) {
        SCOPED_TRACE(std::to_string(l.inputs) + "/" + std::to_string(l.outputs));
        VstPlugin p(library());
        ASSERT_TRUE(p.setLayout(l.inputs, l.outputs));
        p.start(44100.0, frames);
        ASSERT_TRUE(p.setBypass(true));

        std::atomic<bool> flipping{true};
        std::thread automation([&] {
            // Quality (6) and mode (7) in turn, each a settings change that suspends processing.
            for (int round = 0; round < 150; ++round) {
                p.setParameter(6 + round % 2, float(round / 2 % 2));
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
            flipping = false;
        });
        std::vector<std::vector<float>> in(2, std::vector<float>(frames)), out(2, std::vector<float>(frames));
        long blocks = 0, notDry = 0;
        for (; flipping || blocks < 100; ++blocks) {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < frames; ++i) {
                    in[size_t(c)][size_t(i)] = inputSample(c, blocks, i);
                    out[size_t(c)][size_t(i)] = 7.0f;
                }
            float* i[] = {in[0].data(), in[1].data()};
            float* o[] = {out[0].data(), out[1].data()};
            p.process(i, o, frames);
            // Mono in, stereo out: both outputs carry the one input.
            bool dry = true;
            for (int c = 0; c < l.outputs; ++c)
                dry = dry && out[size_t(c)] == in[size_t(c < l.inputs ? c : 0)];
            notDry += !dry;
        }
        automation.join();
        EXPECT_EQ(notDry, 0) << "of " << blocks << " blocks";
    }
}

// The host's buffers by name; each output's name with the input it must end up holding ("zero": silence).
struct BufferCase {
    const char* name;
    int inputs, outputs;
    std::vector<const char*> in, out; // null: a null pointer
    std::map<std::string, std::string> expected;
};

TEST(Vst2Bypass, BlocksAreDryWhateverBuffersTheHostHandsOver)
{
    constexpr int frames = 300, announced = 128; // more than one piece of the announced size
    const std::vector<BufferCase> cases = {
        {"distinct", 2, 2, {"a", "b"}, {"c", "d"}, {{"c", "a"}, {"d", "b"}}},
        {"in place", 2, 2, {"a", "b"}, {"a", "b"}, {{"a", "a"}, {"b", "b"}}},
        {"crossed in place", 2, 2, {"a", "b"}, {"b", "a"}, {{"b", "a"}, {"a", "b"}}},
        {"one output buffer", 2, 2, {"a", "b"}, {"c", "c"}, {{"c", "b"}}},
        {"right output missing", 2, 2, {"a", "b"}, {"c", nullptr}, {{"c", "a"}}},
        {"right input missing", 2, 2, {"a", nullptr}, {"c", "d"}, {{"c", "a"}, {"d", "zero"}}},
        {"mono to stereo, one buffer", 1, 2, {"a"}, {"a", "a"}, {{"a", "a"}}},
        {"mono to stereo, second output on the input", 1, 2, {"a"}, {"c", "a"}, {{"c", "a"}, {"a", "a"}}},
        {"mono to stereo, distinct", 1, 2, {"a"}, {"c", "d"}, {{"c", "a"}, {"d", "a"}}},
    };
    for (const BufferCase& c : cases) {
        SCOPED_TRACE(c.name);
        VstPlugin p(library());
        ASSERT_TRUE(p.setLayout(c.inputs, c.outputs));
        p.start(44100.0, announced);
        ASSERT_TRUE(p.setBypass(true));
        std::map<std::string, std::vector<float>> signals, buffers;
        signals["zero"] = std::vector<float>(frames, 0.0f);
        for (const char* name : {"a", "b", "c", "d"}) {
            auto& s = signals[name];
            for (int i = 0; i < frames; ++i)
                s.push_back(float(name[0]) + 0.001f * float(i));
            buffers[name] = s;
        }
        // Arrays of exactly the layout's size, so that a read past them is seen.
        std::vector<float*> in, out;
        for (const char* name : c.in)
            in.push_back(name != nullptr ? buffers[name].data() : nullptr);
        for (const char* name : c.out)
            out.push_back(name != nullptr ? buffers[name].data() : nullptr);
        p.process(in.data(), out.data(), frames);
        for (const auto& [buffer, source] : c.expected)
            EXPECT_EQ(buffers[buffer], signals[source]) << buffer << " should hold " << source;
    }
}

} // namespace
