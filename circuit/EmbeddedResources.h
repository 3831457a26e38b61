#pragma once
// The fourteen byte blocks compiled into the plug-in: the editor's eight PNG images and the six network
// records. Each is a named constant (bytes and size) and can be found by name through lookupResource.

namespace resources {

extern const char* const bg_png;
extern const int bg_pngSize;
extern const char* const bh_drive_png;
extern const int bh_drive_pngSize;
extern const char* const bh_knob_png;
extern const int bh_knob_pngSize;
extern const char* const bh_led_png;
extern const int bh_led_pngSize;
extern const char* const bh_level_png;
extern const int bh_level_pngSize;
extern const char* const bh_quality_png;
extern const int bh_quality_pngSize;
extern const char* const bh_stereo_png;
extern const int bh_stereo_pngSize;
extern const char* const bh_tone_png;
extern const int bh_tone_pngSize;
extern const char* const qs_b0_dat_44100x2;
extern const int qs_b0_dat_44100x2Size;
extern const char* const qs_b0_dat_44100x4;
extern const int qs_b0_dat_44100x4Size;
extern const char* const qs_b0_dat_44100x8;
extern const int qs_b0_dat_44100x8Size;
extern const char* const qs_b0_dat_48000x2;
extern const int qs_b0_dat_48000x2Size;
extern const char* const qs_b0_dat_48000x4;
extern const int qs_b0_dat_48000x4Size;
extern const char* const qs_b0_dat_48000x8;
extern const int qs_b0_dat_48000x8Size;

// The hash by which blocks are found: h = h * 31 + c over the name's bytes taken as signed chars, mod 2^32.
constexpr unsigned int resourceNameHash(const char* name) {
    unsigned int h = 0;
    for (; *name != 0; ++name)
        h = h * 31u + static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(*name)));
    return h;
}

// The block whose name hashes like `name` (names are not compared), with its size; null and 0 when there is
// none, or when `name` is null or empty.
const char* lookupResource(const char* name, int& size);

} // namespace resources
