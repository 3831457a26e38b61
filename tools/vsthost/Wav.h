#pragma once
// A small WAV reader and writer: PCM 16, 24 and 32 bit and 32-bit float in, 32-bit float out.
#include <string>
#include <vector>

namespace vsthost {

struct Audio {
    double sampleRate = 44100.0;
    std::vector<std::vector<float>> channels; // channels[ch][frame]
    int numChannels() const { return static_cast<int>(channels.size()); }
    int numFrames() const { return channels.empty() ? 0 : static_cast<int>(channels[0].size()); }
};

// Throws std::runtime_error with a readable message when the file cannot be read or is not a WAV file
// this reader understands.
Audio readWav(const std::string& path);
void writeWav(const std::string& path, const Audio& audio);

} // namespace vsthost
