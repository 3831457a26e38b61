// vst2_exit_host <state>: a host process with an open, resumed instance of the built VST 2 plug-in whose threads
// are still inside it when the host ends with exit(0), as a host failing, scanning or quitting in a hurry does.
// Any other status than 0, or a signal, is the plug-in's doing.
//   audio        a host thread runs processReplacing in a loop
//   automation   a host thread sets parameters in a loop
//   both         the two at once
#include "VstPlugin.h"
#include "support/HostThreadLoop.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 64;
vsthost::VstLibrary* library = nullptr; // the host's, for as long as the process runs

} // namespace

int main(int argc, char** argv)
{
    const std::string state = argc > 1 ? argv[1] : "";
    if (state != "audio" && state != "automation" && state != "both") {
        std::fprintf(stderr, "vst2_exit_host: no such state\n");
        return 3;
    }
    // Left to the process's end, as a host that quits leaves them.
    library = new vsthost::VstLibrary(BH_PLUGIN_PATH);
    auto* const plugin = new vsthost::VstPlugin(*library);
    plugin->start(44100.0, kFrames);

    if (state != "automation") {
        auto buffers = std::make_shared<std::vector<std::vector<float>>>(4, std::vector<float>(kFrames));
        bh::test::LoopOnAHostThread([plugin, buffers, phase = 0.0f]() mutable {
            auto& b = *buffers;
            for (int i = 0; i < kFrames; ++i, phase += 0.05f)
                b[0][size_t(i)] = b[1][size_t(i)] = 0.5f * std::sin(phase);
            float* in[] = {b[0].data(), b[1].data()};
            float* out[] = {b[2].data(), b[3].data()};
            plugin->process(in, out, kFrames);
        });
    }
    if (state != "audio") {
        bh::test::LoopOnAHostThread([plugin, step = 0]() mutable {
            // Drive and tone, then quality and mode now and then: the last two suspend processing.
            ++step;
            plugin->setParameter(3 + step % 2, float(step % 100) / 100.0f);
            if (step % 50 == 0)
                plugin->setParameter(6 + step / 50 % 2, float(step / 100 % 2));
        });
    }
    std::exit(0);
}
