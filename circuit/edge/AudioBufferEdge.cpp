// The framework edge of the model holder: a juce::AudioBuffer<float> seen as a plain ChannelBlock.
#include "circuit/ModelHolderBase.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace bh {

ChannelBlock writableChannels(juce::AudioBuffer<float>& buffer, int channelsToWrite)
{
    ChannelBlock block;
    block.numSamples = buffer.getNumSamples();
    block.numChannels = std::min({channelsToWrite, buffer.getNumChannels(), 2});
    for (int c = 0; c < block.numChannels; ++c)
        block.channels[c] = buffer.getWritePointer(c);
    return block;
}

} // namespace bh
