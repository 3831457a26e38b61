// The eight editor images as the resource table names them, with their sizes and frame layout.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <ostream>
#include <string>
#include <vector>

namespace bh::test {

struct ArtworkFile {
    const char* name;
    int width, height, frames;
};
inline void PrintTo(const ArtworkFile& f, std::ostream* os) { *os << f.name; }

const std::vector<ArtworkFile>& artworkFiles();
juce::File resourcesFolder();

// The image's IHDR fields read from the raw bytes (JUCE's decoder would hide them).
struct PngHeader {
    bool valid = false;
    int width = 0, height = 0, bitDepth = 0, colourType = 0, interlace = 0;
};
PngHeader readPngHeader(const juce::File& file);

juce::Image loadPng(const juce::File& file);
// True when the two images have the same size and the same ARGB value in every pixel.
bool samePixels(const juce::Image& a, const juce::Image& b, std::string& where);

} // namespace bh::test
