// The built VST 2 plug-in under a careless host: bypass, values and texts that are not numbers, oversize
// blocks, shared or crossed channel buffers in every layout, pointer arrays sized to the layout, double
// precision, chunks and instances asked for from several threads at once. The
// memory and thread faults these guard against show under the address and thread sanitizer builds.
#include "Pluck.h"
#include "Render.h"
#include "VstPlugin.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace vsthost;

const VstLibrary& library()
{
    static VstLibrary lib(BH_PLUGIN_PATH);
    return lib;
}

// A stereo test signal whose two channels differ: the plucked phrase and a quieter sine.
std::vector<std::vector<float>> stereoSignal(int frames)
{
    const auto phrase = pluckedPhrase(44100.0, 1.0).channels[0];
    std::vector<std::vector<float>> x(2, std::vector<float>(frames));
    for (int i = 0; i < frames; ++i) {
        x[0][i] = phrase[size_t(i) % phrase.size()];
        x[1][i] = 0.3f * std::sin(0.05f * float(i));
    }
    return x;
}

void prepare(VstPlugin& p, int blockSize, const char* mode = "Stereo", const char* stomp = "On", int inputs = 2,
             int outputs = 2)
{
    ASSERT_TRUE(p.setParameterText(3, "40"));
    ASSERT_TRUE(p.setParameterText(7, mode));
    ASSERT_TRUE(p.setParameterText(2, stomp));
    ASSERT_TRUE(p.setLayout(inputs, outputs));
    p.start(44100.0, blockSize);
}

// What a well-behaved host gets: distinct buffers, blocks of the announced size.
std::vector<std::vector<float>> reference(const std::vector<std::vector<float>>& x, int blockSize,
                                          const char* stomp = "On")
{
    VstPlugin p(library());
    prepare(p, blockSize, "Stereo", stomp);
    const int frames = int(x[0].size());
    std::vector<std::vector<float>> in = x, out(2, std::vector<float>(frames));
    for (int start = 0; start < frames; start += blockSize) {
        const int n = std::min(blockSize, frames - start);
        float* i[] = {in[0].data() + start, in[1].data() + start};
        float* o[] = {out[0].data() + start, out[1].data() + start};
        p.process(i, o, n);
    }
    return out;
}

struct BypassCase {
    int inputs;
    const char* mode;
};

TEST(Vst2Front, HostBypassPassesTheDryInputAndEndsWhenLifted)
{
    for (const BypassCase c : {BypassCase{2, "Stereo"}, BypassCase{1, "Mono"}}) {
        SCOPED_TRACE(c.inputs);
        VstPlugin p(library());
        EXPECT_EQ(p.dispatch(effCanDo, 0, 0, const_cast<char*>("bypass")), 1);
        ASSERT_TRUE(p.setParameterText(3, "40"));
        ASSERT_TRUE(p.setParameterText(7, c.mode));
        Audio input = pluckedPhrase(44100.0, 0.3);
        if (c.inputs == 2)
            input.channels.push_back(stereoSignal(input.numFrames())[1]);

        ASSERT_TRUE(p.setBypass(true));
        const Audio bypassed = render(p, input, 2, 512);
        // Two inputs pass as they came; one input is copied to the second output.
        EXPECT_EQ(bypassed.channels[0], input.channels[0]);
        EXPECT_EQ(bypassed.channels[1], input.channels[c.inputs - 1]);

        ASSERT_TRUE(p.setBypass(false));
        const Audio processed = render(p, input, 2, 512);
        EXPECT_NE(processed.channels[0], input.channels[0]) << "the pedal runs again";
    }
}

TEST(Vst2Front, ValuesThatAreNotFiniteLeaveEveryParameterAsItWas)
{
    VstPlugin p(library());
    const float notFinite[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
    for (int index = 0; index < p.numParameters(); ++index) {
        p.setParameter(index, 0.75f);
        const float before = p.parameter(index);
        const std::string shown = p.parameterDisplay(index);
        for (float v : notFinite) {
            p.setParameter(index, v);
            EXPECT_EQ(p.parameter(index), before) << index << " " << v;
            EXPECT_EQ(p.parameterDisplay(index), shown) << index << " " << v;
        }
        // The framework reads "nan" from a text as it reads a number; for the two switches any text but
        // "Off" or "Mono" means on, so they stay at 1.
        const bool isSwitch = index == 2 || index == 7;
        for (const char* text : {"nan", " -NaN", "+nAn(1)"}) {
            EXPECT_EQ(p.setParameterText(index, text), isSwitch) << index << " " << text;
            EXPECT_EQ(p.parameter(index), before) << index << " " << text;
            EXPECT_EQ(p.parameterDisplay(index), shown) << index << " " << text;
        }
        p.setParameter(index, 0.0f);
        EXPECT_EQ(p.parameter(index), 0.0f) << "finite values still arrive";
    }
}

struct OutputCase {
    const char* name;
    bool shared;   // both outputs one buffer
    int missing;   // index of a null output, or -1
    int kept;      // the channel whose result the first non-null buffer ends up with
};

TEST(Vst2Front, BlocksLargerThanAnnouncedWithSharedOrMissingOutputs)
{
    constexpr int announced = 256, frames = 9 * announced + 17;
    const auto x = stereoSignal(frames);
    const auto expected = reference(x, announced);
    for (const OutputCase c : {OutputCase{"shared", true, -1, 1}, OutputCase{"right missing", false, 1, 0},
                               OutputCase{"left missing", false, 0, 1}}) {
        SCOPED_TRACE(c.name);
        VstPlugin p(library());
        prepare(p, announced);
        std::vector<std::vector<float>> in = x, out(2, std::vector<float>(frames, 7.0f));
        float* i[] = {in[0].data(), in[1].data()};
        float* o[] = {out[0].data(), c.shared ? out[0].data() : out[1].data()};
        if (c.missing >= 0)
            o[c.missing] = nullptr;
        p.process(i, o, frames);
        const int buffer = c.missing == 0 ? 1 : 0;
        EXPECT_EQ(out[buffer], expected[c.kept]);
    }
}

TEST(Vst2Front, SharedMissingOrCrossedBuffersAllocateNothingOnTheAudioThread)
{
    constexpr int announced = 128;
    VstPlugin p(library());
    prepare(p, announced);
    auto x = stereoSignal(3 * announced);
    std::vector<float> other(3 * announced);
    float* in[] = {x[0].data(), x[1].data()};
    float* distinct[] = {other.data(), x[1].data()};
    p.process(in, distinct, announced); // the wrapper's first block sets itself up
    float* shared[] = {other.data(), other.data()};
    float* missing[] = {other.data(), nullptr};
    float* crossed[] = {x[1].data(), x[0].data()};
    for (bool bypassed : {false, true}) {
        p.setBypass(bypassed);
        bh::test::AllocationScope scope;
        for (float** out : {shared, missing, crossed}) {
            p.process(in, out, announced);
            p.process(in, out, 3 * announced);
        }
        EXPECT_EQ(scope.allocations(), 0u) << (bypassed ? "bypassed" : "processing");
    }
}

TEST(Vst2Front, CrossedInPlaceBuffersKeepEachChannelsInput)
{
    constexpr int frames = 700;
    const auto x = stereoSignal(frames);
    for (const char* stomp : {"Off", "On"}) {
        SCOPED_TRACE(stomp);
        // The foot switch off passes the input: each output must be its own channel's input.
        const auto expected = std::string(stomp) == "Off" ? x : reference(x, 256, stomp);
        VstPlugin p(library());
        prepare(p, 256, "Stereo", stomp);
        std::vector<std::vector<float>> a = x;
        for (int start = 0; start < frames; start += 256) {
            const int n = std::min(256, frames - start);
            float* in[] = {a[0].data() + start, a[1].data() + start};
            float* out[] = {a[1].data() + start, a[0].data() + start}; // left result into the right input
            p.process(in, out, n);
        }
        EXPECT_EQ(a[1], expected[0]);
        EXPECT_EQ(a[0], expected[1]);
    }
}

TEST(Vst2Front, FrameCountsOfZeroOrLessProcessNothing)
{
    VstPlugin p(library());
    prepare(p, 64);
    std::vector<float> l(64, 0.25f), r(64, 0.5f), outL(64, 7.0f), outR(64, 7.0f);
    float* in[] = {l.data(), r.data()};
    float* out[] = {outL.data(), outR.data()};
    for (int frames : {0, -1, -4096}) {
        p.process(in, out, frames);
        EXPECT_EQ(outL, std::vector<float>(64, 7.0f)) << frames;
        EXPECT_EQ(outR, std::vector<float>(64, 7.0f)) << frames;
    }
}

std::vector<char> chunkAt(void* data, intptr_t size)
{
    return {static_cast<char*>(data), static_cast<char*>(data) + size};
}

TEST(Vst2Front, ChunkMemoryStaysValidUntilTheSameCallersNextCall)
{
    VstPlugin p(library());
    void* first = nullptr;
    const intptr_t firstSize = p.dispatch(effGetChunk, 0, 0, &first);
    ASSERT_GT(firstSize, 8);
    const auto firstBytes = chunkAt(first, firstSize);

    // Another thread asks for the state after a change, then restores a state.
    p.setParameterText(3, "12");
    std::vector<char> secondBytes;
    std::thread([&] {
        void* second = nullptr;
        const intptr_t size = p.dispatch(effGetChunk, 0, 0, &second);
        secondBytes = chunkAt(second, size);
        p.dispatch(effSetChunk, 0, intptr_t(firstBytes.size()), const_cast<char*>(firstBytes.data()));
    }).join();
    EXPECT_NE(secondBytes, firstBytes);
    EXPECT_EQ(chunkAt(first, firstSize), firstBytes) << "the first caller's memory is untouched";
}

TEST(Vst2Front, ChunksAskedForFromTwoThreadsAtOnce)
{
    VstPlugin p(library());
    const auto expected = p.state();
    ASSERT_FALSE(expected.empty());
    auto ask = [&](bool& ok) {
        for (int round = 0; round < 200 && ok; ++round) {
            void* data = nullptr;
            const intptr_t size = p.dispatch(effGetChunk, 0, 0, &data);
            ok = size == intptr_t(expected.size()) && chunkAt(data, size) == expected;
        }
    };
    bool okA = true, okB = true;
    std::thread a(ask, std::ref(okA)), b(ask, std::ref(okB));
    a.join();
    b.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
}

TEST(Vst2Front, InstancesMadeAndClosedOnSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    std::vector<int> named(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&named, t] {
            for (int round = 0; round < 3; ++round) {
                VstPlugin p(library());
                named[t] += p.effectName() == "Brine Hammer 1.2";
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(named, std::vector<int>(4, 3));
}

TEST(Vst2Front, ANullTextAsksAndTextsWithoutAValueChangeNothing)
{
    VstPlugin p(library());
    for (int index = 0; index < p.numParameters(); ++index) {
        p.setParameter(index, 0.75f);
        const float before = p.parameter(index);
        EXPECT_EQ(p.dispatch(effString2Parameter, index, 0, nullptr), 1) << index << ": every parameter takes text";
        EXPECT_EQ(p.parameter(index), before) << index;
        EXPECT_FALSE(p.setParameterText(index, "")) << index;
        EXPECT_EQ(p.parameter(index), before) << index;
        const bool isSwitch = index == 2 || index == 7;
        for (const char* text : {"abc", "inf", "0x10"}) {
            EXPECT_EQ(p.setParameterText(index, text), isSwitch) << index << " " << text;
            EXPECT_EQ(p.parameter(index), isSwitch ? 1.0f : before) << index << " " << text;
        }
    }
    for (int index : {-1, 8}) {
        EXPECT_EQ(p.dispatch(effString2Parameter, index, 0, nullptr), 0) << index;
        EXPECT_FALSE(p.setParameterText(index, "1")) << index;
    }
    // A number is read and clamped to the range, and the value snaps as any other does.
    EXPECT_TRUE(p.setParameterText(3, "31.6"));
    EXPECT_EQ(p.parameter(3), 0.5f);
    EXPECT_EQ(p.parameterDisplay(3), "32");
    EXPECT_TRUE(p.setParameterText(5, "1e3"));
    EXPECT_EQ(p.parameter(5), 1.0f);
}

TEST(Vst2Front, ATextThatIsNotANumberNeverShowsInAChunkReadMeanwhile)
{
    VstPlugin p(library());
    std::atomic<bool> done{false};
    std::thread sender([&] {
        for (int round = 0; round < 3000; ++round)
            for (int index = 0; index < p.numParameters(); ++index)
                p.setParameterText(index, round % 2 == 0 ? "nan" : "-nan");
        done = true;
    });
    const auto carriesNan = [&p] {
        const auto chunk = p.state();
        return std::string(chunk.begin(), chunk.end()).find("nan\"") != std::string::npos;
    };
    int chunks = 0, withNan = 0;
    for (; !done; ++chunks)
        withNan += carriesNan();
    sender.join();
    EXPECT_EQ(withNan, 0) << "of " << chunks;
    EXPECT_FALSE(carriesNan()) << "afterwards";
}

// What the host's record shows: an editor, single-precision processing, the state as a chunk, no sound
// in stop, and no delay.
constexpr int32_t recordFlags = effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsNoSoundInStop;

TEST(Vst2Front, ResumesOnOneThreadWhileAnotherAsksForParameterTexts)
{
    // The thread sanitizer run sees a race between the two threads on the record, if there is one.
    VstPlugin p(library());
    EXPECT_EQ(p.effect().flags, recordFlags) << "after open";
    std::vector<std::string> shown;
    for (int index = 0; index < p.numParameters(); ++index)
        shown.push_back(p.parameterDisplay(index));
    std::atomic<bool> resuming{true};
    std::thread mainThread([&] {
        for (int round = 0; round < 20; ++round)
            p.start(round % 2 == 0 ? 44100.0 : 48000.0, 256);
        resuming = false;
    });
    long asked = 0, changed = 0;
    while (resuming)
        for (int index = 0; index < p.numParameters(); ++index, ++asked)
            changed += p.parameterDisplay(index) != shown[size_t(index)];
    mainThread.join();
    EXPECT_GT(asked, 0);
    EXPECT_EQ(changed, 0) << "of " << asked;
    EXPECT_EQ(p.effect().flags, recordFlags) << "after resume";
    EXPECT_EQ(p.effect().initialDelay, 0);
}

TEST(Vst2Front, DoublePrecisionIsNeitherClaimedNorAccepted)
{
    VstPlugin p(library());
    const auto offered = [&p] {
        return (p.effect().flags & effFlagsCanDoubleReplacing) != 0 || p.effect().processDoubleReplacing != nullptr;
    };
    EXPECT_FALSE(offered());
    EXPECT_EQ(p.dispatch(effSetProcessPrecision, 0, kVstProcessPrecision64), 0);
    EXPECT_EQ(p.dispatch(effSetProcessPrecision, 0, kVstProcessPrecision32), 1);
    prepare(p, 256);
    EXPECT_FALSE(offered()) << "after resume";
}

// How a host hands its buffers over: which buffer each pointer names, and whether the pointer arrays are
// as long as the record's channel counts or only as the layout's.
enum class Pointers { distinct, repeatedOutput, allInPlace };

struct LayoutCase {
    int inputs, outputs;
    const char* mode;
    Pointers pointers;
    bool sizedToLayout;
};

// Buffers by name: "in0", "out1", "one"...
std::string bufferName(Pointers pointers, bool input, int slot)
{
    switch (pointers) {
    case Pointers::allInPlace: return "one";
    case Pointers::repeatedOutput: return input ? "in" + std::to_string(slot) : "out0";
    case Pointers::distinct: break;
    }
    return (input ? "in" : "out") + std::to_string(slot);
}

TEST(Vst2Front, MonoLayoutsWithSharedBuffersOrShortPointerArrays)
{
    constexpr int announced = 256, frames = 3 * announced + 17;
    const auto x = stereoSignal(frames);
    std::vector<LayoutCase> cases;
    for (const auto& [in, out, mode] : {std::tuple{1, 1, "Mono"}, std::tuple{1, 2, "Stereo"}, std::tuple{2, 2, "Stereo"}})
        for (Pointers pointers : {Pointers::distinct, Pointers::repeatedOutput, Pointers::allInPlace})
            for (bool sized : {false, true})
                if (!sized || in < 2 || out < 2) // for 2/2 the layout's arrays are the record's
                    cases.push_back({in, out, mode, pointers, sized});

    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.inputs) + "/" + std::to_string(c.outputs) + " pointers "
                     + std::to_string(int(c.pointers)) + (c.sizedToLayout ? " sized to the layout" : ""));
        const int inSlots = c.sizedToLayout ? c.inputs : 2, outSlots = c.sizedToLayout ? c.outputs : 2;
        std::map<std::string, std::vector<float>> buffers;
        for (int o = 0; o < outSlots; ++o)
            buffers[bufferName(c.pointers, false, o)] = std::vector<float>(frames, 7.0f);
        for (int i = 0; i < inSlots; ++i)
            buffers[bufferName(c.pointers, true, i)] = x[size_t(i)];

        // The same input in distinct buffers, in a well-behaved host's arrays of the record's size.
        VstPlugin reference(library());
        prepare(reference, announced, c.mode, "On", c.inputs, c.outputs);
        std::vector<std::vector<float>> refIn(2), refOut(2, std::vector<float>(frames));
        for (int i = 0; i < 2; ++i)
            refIn[size_t(i)] = i < c.inputs ? buffers[bufferName(c.pointers, true, i)] : std::vector<float>(frames);
        VstPlugin p(library());
        prepare(p, announced, c.mode, "On", c.inputs, c.outputs);
        for (int start = 0; start < frames; start += announced) {
            const int n = std::min(announced, frames - start);
            float* ri[] = {refIn[0].data() + start, refIn[1].data() + start};
            float* ro[] = {refOut[0].data() + start, refOut[1].data() + start};
            reference.process(ri, ro, n);
            // Heap arrays of exactly the slots the host means, so that a read past them is seen.
            std::vector<float*> in(static_cast<size_t>(inSlots)), out(static_cast<size_t>(outSlots));
            for (int i = 0; i < inSlots; ++i)
                in[size_t(i)] = buffers[bufferName(c.pointers, true, i)].data() + start;
            for (int o = 0; o < outSlots; ++o)
                out[size_t(o)] = buffers[bufferName(c.pointers, false, o)].data() + start;
            p.process(in.data(), out.data(), n);
        }
        ASSERT_GT(*std::max_element(refOut[0].begin(), refOut[0].end()), 0.01f) << "the reference is not silent";

        // Each output buffer holds the result of the last output channel written to it.
        std::map<std::string, std::vector<float>> expected;
        for (int o = 0; o < c.outputs; ++o)
            expected[bufferName(c.pointers, false, o)] = refOut[size_t(o)];
        for (const auto& [name, samples] : expected)
            EXPECT_EQ(buffers[name], samples) << name;
    }
}

} // namespace
