/*
 * Shared helpers for the artwork tests: a fixed table of the image files with their expected size
 * and frame count, the resource folder from the BH_RESOURCES_DIR build definition, a raw PNG
 * header reader, a decoder wrapper and a pixel-by-pixel comparison.
 */
#include "ArtworkFiles.h"

namespace bh::test {

const std::vector<ArtworkFile>& artworkFiles()
{
    // Built once on first call and returned by reference. Each height divides by its frame count,
    // e.g. bh_drive's 4680 over 65 frames is 72 pixels per frame.
    static const std::vector<ArtworkFile> files = {
        {"bg.png", 370, 476, 1},         {"bh_drive.png", 70, 4680, 65}, {"bh_knob.png", 70, 134, 2},
        {"bh_led.png", 44, 88, 2},       {"bh_level.png", 70, 4680, 65}, {"bh_quality.png", 44, 44, 2},
        {"bh_stereo.png", 34, 44, 2},    {"bh_tone.png", 47, 3055, 65},
    };
    return files;
}

juce::File resourcesFolder()
{
    return juce::File(BH_RESOURCES_DIR);
}

PngHeader readPngHeader(const juce::File& file)
{
    juce::MemoryBlock bytes;
    PngHeader h;
    // 33 bytes cover the 8-byte signature, the IHDR length and type (8), its 13 data bytes and its
    // CRC (4); anything shorter or unreadable returns valid false.
    if (!file.loadFileAsData(bytes) || bytes.getSize() < 33)
        return h;
    const auto* b = static_cast<const unsigned char*>(bytes.getData());
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(b, signature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0)
        return h;
    // PNG stores integers big-endian, so the byte at `at` is the most significant.
    auto be32 = [b](int at) { return (int) ((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]); };
    h.valid = true;
    h.width = be32(16);
    h.height = be32(20);
    h.bitDepth = b[24];
    h.colourType = b[25];
    h.interlace = b[28];
    return h;
}

juce::Image loadPng(const juce::File& file)
{
    juce::FileInputStream in(file);
    if (in.failedToOpen())
        return {};
    juce::PNGImageFormat png;
    return png.decodeImage(in);
}

bool samePixels(const juce::Image& a, const juce::Image& b, std::string& where)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) {
        where = "sizes differ";
        return false;
    }
    // Scans row by row, so `where` names the first mismatch in that order; it is written only when
    // the images differ.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y).getARGB() != b.getPixelAt(x, y).getARGB()) {
                where = "first difference at " + std::to_string(x) + ", " + std::to_string(y);
                return false;
            }
    return true;
}

} // namespace bh::test
