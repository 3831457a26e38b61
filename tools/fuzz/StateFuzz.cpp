// libFuzzer target: any bytes as a saved-state block handed to the processor. A restore must return at
// once, leave every parameter finite and in its range, and what the processor saves next must restore the
// same values into another processor.
#include "plugin/Processor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
std::vector<float> values(bh::Processor& p)
{
    std::vector<float> v;
    for (auto* parameter : p.getParameters()) {
        const float normalised = parameter->getValue();
        if (!(normalised >= 0.0f && normalised <= 1.0f))
            std::abort();
        v.push_back(normalised);
    }
    return v;
}

struct Processors {
    juce::ScopedJuceInitialiser_GUI framework;
    bh::Processor restored;
    bh::Processor again;
};
Processors* processors = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    processors = new Processors;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& [framework, p, q] = *processors;
    p.setStateInformation(data, static_cast<int>(size));
    juce::MemoryBlock saved;
    p.getStateInformation(saved);
    q.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    if (values(p) != values(q))
        std::abort();
    return 0;
}
