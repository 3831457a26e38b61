/*
 * Reads RIFF/WAVE files into per-channel float buffers and writes such buffers back as 32-bit
 * float WAV. readWav loads the whole file, walks its chunks for the format fields and the sample
 * data, then converts each interleaved sample to a float, with integer PCM scaled into -1..1.
 * writeWav always writes the IEEE float form, with a fact chunk, and copies each float's bits out
 * little-endian. The byte helpers read and write little-endian regardless of the host's byte
 * order.
 */
#include "Wav.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vsthost {

namespace {
// The top byte is widened to uint32_t before shifting so that a set high bit cannot overflow a
// signed int.
uint32_t u32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void put32(std::ostream& out, uint32_t v)
{
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}
void put16(std::ostream& out, uint16_t v)
{
    const char b[2] = {char(v), char(v >> 8)};
    out.write(b, 2);
}
} // namespace

Audio readWav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error(path + " is not a WAV file");

    int format = 0, channels = 0, bits = 0;
    double rate = 0;
    const unsigned char* samples = nullptr;
    size_t sampleBytes = 0;
    // Each chunk is an 8-byte header (id, little-endian size) plus a body padded to an even
    // length; the loop stops once no full header is left.
    for (size_t pos = 12; pos + 8 <= data.size();) {
        const unsigned char* chunk = data.data() + pos;
        const size_t size = u32(chunk + 4);
        // A size that runs past the end of the file is clipped to the bytes actually present, so a
        // truncated data chunk still yields the frames it holds.
        const size_t avail = std::min(size, data.size() - pos - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
            format = u16(chunk + 8);
            channels = u16(chunk + 10);
            rate = u32(chunk + 12);
            bits = u16(chunk + 22);
            // For the extensible format the real format code is taken from the sub-format, which
            // starts 24 bytes into the body, hence the 26-byte minimum.
            if (format == 0xFFFE && avail >= 26)
                format = u16(chunk + 32); // the sub-format's first two bytes
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            samples = chunk + 8;
            sampleBytes = avail;
        }
        pos += 8 + size + (size & 1);
    }
    const bool pcm = format == 1 && (bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if (!(pcm || flt) || channels < 1 || rate <= 0 || samples == nullptr)
        throw std::runtime_error(path + ": only PCM 16/24/32-bit and 32-bit float WAV files are read");

    const int bytes = bits / 8;
    // A trailing partial frame is dropped: 16-bit stereo uses 4 bytes per frame, so 10 data bytes
    // give 2 frames.
    const size_t frames = sampleBytes / (size_t(bytes) * channels);
    Audio audio;
    audio.sampleRate = rate;
    audio.channels.assign(channels, std::vector<float>(frames));
    for (size_t f = 0; f < frames; ++f)
        for (int ch = 0; ch < channels; ++ch) {
            const unsigned char* p = samples + (f * channels + ch) * bytes;
            float v;
            if (flt) {
                const uint32_t raw = u32(p);
                std::memcpy(&v, &raw, 4);
            } else if (bits == 16) {
                v = int16_t(u16(p)) / 32768.0f;
            } else if (bits == 24) {
                // The three bytes are placed in the top 24 bits and shifted back down to
                // sign-extend; the bytes FF FF FF become -1.
                const int32_t s = int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24)) >> 8;
                v = s / 8388608.0f;
            } else {
                // The division is done in double and only then narrowed to float.
                v = float(int32_t(u32(p)) / 2147483648.0);
            }
            audio.channels[ch][f] = v;
        }
    return audio;
}

void writeWav(const std::string& path, const Audio& audio)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    const uint32_t channels = audio.numChannels(), frames = audio.numFrames();
    const uint32_t dataBytes = frames * channels * 4;
    // The float form of the header: a format chunk of 18 bytes ending in a zero extension size, and a fact
    // chunk with the frame count, which readers expect of any format but integer PCM.
    out.write("RIFF", 4);
    // The RIFF size counts everything after itself: "WAVE", the two headed chunks and the data.
    // For one channel of 100 frames this is 4 + 26 + 12 + 408 = 450.
    put32(out, 4 + (8 + 18) + (8 + 4) + (8 + dataBytes));
    out.write("WAVEfmt ", 8);
    put32(out, 18);
    put16(out, 3); // IEEE float
    put16(out, static_cast<uint16_t>(channels));
    put32(out, static_cast<uint32_t>(audio.sampleRate));
    // Byte rate and block align follow from 4 bytes per sample per channel.
    put32(out, static_cast<uint32_t>(audio.sampleRate) * channels * 4);
    put16(out, static_cast<uint16_t>(channels * 4));
    put16(out, 32);
    put16(out, 0); // extension size
    out.write("fact", 4);
    put32(out, 4);
    put32(out, frames);
    out.write("data", 4);
    put32(out, dataBytes);
    // Frames are counted by channel 0's length, and every channel is read at each of those frames.
    for (uint32_t f = 0; f < frames; ++f)
        for (uint32_t ch = 0; ch < channels; ++ch) {
            uint32_t raw;
            // The float's bit pattern is copied to an integer so that put32 writes it
            // little-endian.
            std::memcpy(&raw, &audio.channels[ch][f], 4);
            put32(out, raw);
        }
    if (!out)
        throw std::runtime_error("writing " + path + " failed");
}

} // namespace vsthost
