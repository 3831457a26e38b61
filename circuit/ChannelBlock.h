#pragma once
// A plain view of a host buffer: up to two channel pointers and a sample count. The block routines
// work on it, so the models run offline without any framework type.
namespace bh {

struct ChannelBlock {
    float* channels[2] = {nullptr, nullptr};
    int numChannels = 0;
    int numSamples = 0;
};

} // namespace bh
