/*
 * Drives a plug-in over a whole recording and measures the result. render sets the layout, resumes
 * the plug-in at the input's rate, copies each block into per-channel buffers, processes it,
 * copies the outputs back and finally suspends. levels reduces each channel to its peak and rms in
 * decibels.
 */
#include "Render.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vsthost {

Audio render(VstPlugin& plugin, const Audio& input, int outputs, int blockSize)
{
    const int inputs = input.numChannels();
    if (inputs < 1 || inputs > 2 || outputs < 1 || outputs > 2 || blockSize < 1)
        throw std::runtime_error("channels must be 1 or 2 and the block size positive");
    if (!plugin.setLayout(inputs, outputs))
        throw std::runtime_error("the plug-in refuses " + std::to_string(inputs) + " in, " +
                                 std::to_string(outputs) + " out");
    plugin.start(input.sampleRate, blockSize);

    // The host hands over as many channel pointers as the plug-in announced; the ones beyond the layout
    // point at scratch memory.
    auto& fx = plugin.effect();
    // Each count is at least the layout's and at least what the effect announces, so an effect
    // announcing 2 inputs that is fed mono still gets two valid pointers.
    const int inSlots = std::max(fx.numInputs, inputs), outSlots = std::max(fx.numOutputs, outputs);
    std::vector<std::vector<float>> inBlock(inSlots, std::vector<float>(blockSize));
    std::vector<std::vector<float>> outBlock(outSlots, std::vector<float>(blockSize));
    std::vector<float*> inPtr(inSlots), outPtr(outSlots);

    Audio result;
    result.sampleRate = input.sampleRate;
    result.channels.assign(outputs, std::vector<float>(input.numFrames()));
    for (int start = 0; start < input.numFrames(); start += blockSize) {
        const int frames = std::min(blockSize, input.numFrames() - start);
        for (int ch = 0; ch < inSlots; ++ch) {
            // Zeroing before the copy keeps the scratch channels silent and pads a short final
            // block; for example, 1000 frames in blocks of 256 leave a last block of 232 frames
            // whose 24 trailing samples stay zero.
            std::fill(inBlock[ch].begin(), inBlock[ch].end(), 0.0f);
            if (ch < inputs)
                std::copy_n(input.channels[ch].begin() + start, frames, inBlock[ch].begin());
            inPtr[ch] = inBlock[ch].data();
        }
        for (int ch = 0; ch < outSlots; ++ch)
            outPtr[ch] = outBlock[ch].data();
        plugin.process(inPtr.data(), outPtr.data(), frames);
        for (int ch = 0; ch < outputs; ++ch)
            std::copy_n(outBlock[ch].begin(), frames, result.channels[ch].begin() + start);
    }
    plugin.stop();
    return result;
}

std::vector<Level> levels(const Audio& audio)
{
    std::vector<Level> result;
    for (const auto& channel : audio.channels) {
        double peak = 0.0, sum = 0.0;
        for (float v : channel) {
            peak = std::max(peak, std::abs(double(v)));
            sum += double(v) * v;
        }
        const double rms = channel.empty() ? 0.0 : std::sqrt(sum / channel.size());
        // Silence gives minus infinity rather than a log of zero; an empty channel has rms 0 and
        // so also reads minus infinity.
        auto db = [](double x) { return x > 0.0 ? 20.0 * std::log10(x) : -INFINITY; };
        result.push_back({db(peak), db(rms)});
    }
    return result;
}

} // namespace vsthost
