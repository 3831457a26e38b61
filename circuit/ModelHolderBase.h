#pragma once
// The processor's view of the model holder: process a host buffer in place. The framework's buffer
// type is the one framework type here; it is only declared, and adapted to a plain ChannelBlock by
// writableChannels, which is compiled into targets that link JUCE (target circuit_audio_buffer).
#include "ChannelBlock.h"

namespace juce {
template <typename>
class AudioBuffer;
}

namespace bh {

class ModelHolderBase {
public:
    virtual void process(juce::AudioBuffer<float>& buffer) = 0;
    virtual ~ModelHolderBase() = default;
};

// Write access to the first channelsToWrite channels (as many as the buffer has), which marks them as
// not clear; the other channels are not touched.
ChannelBlock writableChannels(juce::AudioBuffer<float>& buffer, int channelsToWrite);

} // namespace bh
