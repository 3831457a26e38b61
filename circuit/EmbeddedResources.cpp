/*
 * Finds an embedded block by the hash of its name: a table pairs each hash with the addresses of
 * the block's pointer and size, and a linear scan returns the first match. Compile-time checks
 * prove that the fourteen listed names hash apart, so a match is unique.
 */
#include "EmbeddedResources.h"

namespace resources {
namespace {

struct Entry {
    unsigned int hash;
    // These are addresses, read only at lookup, so building the table needs no other file's
    // constants to be initialized first.
    const char* const* data;
    const int* size;
};

#define BH_RESOURCE(name) Entry{resourceNameHash(#name), &name, &name##Size}
const Entry table[] = {
    BH_RESOURCE(bg_png),           BH_RESOURCE(bh_drive_png),      BH_RESOURCE(bh_knob_png),
    BH_RESOURCE(bh_led_png),       BH_RESOURCE(bh_level_png),      BH_RESOURCE(bh_quality_png),
    BH_RESOURCE(bh_stereo_png),    BH_RESOURCE(bh_tone_png),       BH_RESOURCE(qs_b0_dat_44100x2),
    BH_RESOURCE(qs_b0_dat_44100x4), BH_RESOURCE(qs_b0_dat_44100x8), BH_RESOURCE(qs_b0_dat_48000x2),
    BH_RESOURCE(qs_b0_dat_48000x4), BH_RESOURCE(qs_b0_dat_48000x8),
};
#undef BH_RESOURCE

constexpr const char* names[] = {
    "bg_png", "bh_drive_png", "bh_knob_png", "bh_led_png", "bh_level_png", "bh_quality_png", "bh_stereo_png",
    "bh_tone_png", "qs_b0_dat_44100x2", "qs_b0_dat_44100x4", "qs_b0_dat_44100x8", "qs_b0_dat_48000x2",
    "qs_b0_dat_48000x4", "qs_b0_dat_48000x8",
};

constexpr bool hashesDistinct() {
    constexpr int n = sizeof(names) / sizeof(names[0]);
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            if (resourceNameHash(names[a]) == resourceNameHash(names[b]))
                return false;
    return true;
}
static_assert(hashesDistinct(), "a hash alone identifies a block");
// Pins the hash: the bytes of "abc" give ((97·31) + 98)·31 + 99 = 96354.
static_assert(resourceNameHash("abc") == 96354u);

} // namespace

const char* lookupResource(const char* name, int& size) {
    // The size is cleared first, so every failing path reports size 0.
    size = 0;
    if (name == nullptr || *name == 0)
        return nullptr;
    const unsigned int h = resourceNameHash(name);
    for (const Entry& e : table)
        if (e.hash == h) {
            size = *e.size;
            return *e.data;
        }
    return nullptr;
}

} // namespace resources
