#pragma once
// What the processor tests share: a processor laid out for a bus pair with its graph turns recorded,
// test signals and an exact buffer comparison.
#include "plugin/Processor.h"

#include <cmath>
#include <functional>
#include <vector>

namespace bh {

// The processor's test hooks: what runs at each graph turn, and inside a switch change between working
// out the routing and pushing it.
struct ProcessorProbe {
    using Turn = Processor::Turn;
    static std::function<void(Turn)>& onTurn(Processor& p) { return p.hooks.onTurn; }
    static std::function<void()>& onSwitchRoutingDerived(Processor& p) { return p.hooks.onSwitchRoutingDerived; }
};

} // namespace bh

namespace bh::test {

struct ProcessorFixture {
    using Turn = bh::ProcessorProbe::Turn;

    explicit ProcessorFixture(int ins = 2, int outs = 2)
    {
        p.setPlayConfigDetails(ins, outs, 44100.0, 512);
        onTurn() = [this](Turn t) { turns.push_back(t); };
    }
    std::function<void(Turn)>& onTurn() { return bh::ProcessorProbe::onTurn(p); }
    void set(const char* id, float plain)
    {
        auto* param = p.parameters.getParameter(id);
        param->setValueNotifyingHost(param->convertTo0to1(plain));
    }
    bh::Processor p;
    std::vector<Turn> turns;
};

inline juce::AudioBuffer<float> sine(int channels, int frames, float amplitude, int offset = 0)
{
    juce::AudioBuffer<float> b(channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            b.setSample(ch, i, amplitude * std::sin(0.05f * float(i + offset) + float(ch)));
    return b;
}

inline bool same(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample(ch, i) != b.getSample(ch, i))
                return false;
    return true;
}

} // namespace bh::test
