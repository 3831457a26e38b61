// libFuzzer target: any bytes as the chunk a VST 2 host hands the built plug-in (effSetChunk), as the
// bank's and as the program's. Every parameter must stay finite and in its range, and the chunk the plug-in
// gives next (effGetChunk) must restore the same values after every parameter was moved away from them.
#include "VstPlugin.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
vsthost::VstLibrary* volatile library = nullptr; // only held: stored all the same
vsthost::VstPlugin* plugin = nullptr;

std::vector<float> values()
{
    std::vector<float> v;
    for (int i = 0; i < plugin->numParameters(); ++i) {
        const float normalised = plugin->parameter(i);
        if (!(normalised >= 0.0f && normalised <= 1.0f))
            std::abort();
        v.push_back(normalised);
    }
    return v;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Left to the process's end, as a host that quits leaves them: the plug-in's end comes before the statics it
    // made while the target ran, and a close from an exit-time cleanup after it would find the instance left.
    library = new vsthost::VstLibrary(BH_PLUGIN_PATH);
    plugin = new vsthost::VstPlugin(*library);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly the input's bytes, so AddressSanitizer sees any read past them.
    std::vector<char> chunk(data, data + size);
    const int index = size % 2 == 0 ? 0 : 1;
    plugin->dispatch(effSetChunk, index, static_cast<intptr_t>(chunk.size()), chunk.data());
    const auto restored = values();
    const auto saved = plugin->state();
    // A chunk already carried across once needs no second trip: moving every parameter costs graph turns.
    static std::vector<char> carried;
    if (saved == carried)
        return 0;
    carried = saved;
    for (int i = 0; i < plugin->numParameters(); ++i)
        plugin->setParameter(i, restored[size_t(i)] < 0.5f ? 1.0f : 0.0f);
    plugin->setState(saved);
    if (values() != restored)
        std::abort();
    return 0;
}
