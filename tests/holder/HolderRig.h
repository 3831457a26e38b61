/*
 * Wraps one ModelHolderSignals built at 44100 Hz and drives it the way a host would. Each setter
 * submits its values to the react input manager inside one transaction, so one turn of the graph
 * sees all of them together. run wraps two caller vectors in a ChannelBlock, and processBlock
 * rewrites them in place.
 */
#pragma once
// A model holder with helpers to set its graph inputs and run plain stereo blocks.
#include "circuit/ModelHolderSignals.h"

#include <memory>
#include <vector>

namespace bh::test {

struct HolderRig {
    // The 44100.0 start rate does not last: the graph installs its own setup on construction, as
    // the tests check.
    std::unique_ptr<ModelHolderSignals> m = std::make_unique<ModelHolderSignals>(44100.0);

    template <class Handle, class Value>
    void set(const Handle& handle, Value value)
    {
        react::InputManager<react::D>::Instance().SubmitInput(handle, value);
    }

    template <class F>
    void transaction(F&& f)
    {
        react::InputManager<react::D>::Instance().RunTransaction(std::forward<F>(f));
    }

    void setRate(double rate, unsigned int quality)
    {
        transaction([&] {
            set(m->sampleRateVar, rate);
            set(m->oversamplingVar, quality);
        });
    }

    void setRouting(unsigned int chans, unsigned int outs)
    {
        transaction([&] {
            set(m->channelCountVar, chans);
            set(m->outputCountVar, outs);
        });
    }

    void setKnobs(unsigned int drive, unsigned int tone, unsigned int level)
    {
        transaction([&] {
            set(m->driveVar, drive);
            set(m->toneVar, tone);
            set(m->levelVar, level);
        });
    }

    // Runs a plain block in place.
    void run(std::vector<float>& left, std::vector<float>& right)
    {
        ChannelBlock block;
        block.channels[0] = left.data();
        block.channels[1] = right.data();
        block.numChannels = 2;
        // Only the left vector's size sets the block length, so the right vector must be at least
        // as long.
        block.numSamples = int(left.size());
        m->processBlock(block);
    }

    void runSilence(int frames)
    {
        // Zero frames still calls processBlock, which lets the audio side take published knob sets
        // and levels without playing any audio.
        std::vector<float> l(frames, 0.0f), r(frames, 0.0f);
        run(l, r);
    }
};

} // namespace bh::test
