// libFuzzer target: any bytes as a saved-state block handed to the processor. A restore must return at
// once, leave every parameter finite and in its range, and what the processor saves next must be read and
// restore the same values into another processor that held other ones.
#include "plugin/PluginStateBlock.h"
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

// Moves every parameter of p to an end of its range away from where `others` has it.
void setOtherThan(bh::Processor& p, const std::vector<float>& others)
{
    const auto parameters = p.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost(others[size_t(i)] < 0.5f ? 1.0f : 0.0f);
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
    if (!bh::PluginStateBlock::read(saved.getData(), static_cast<int>(saved.getSize())).isValid())
        std::abort();
    // A block already carried across once needs no second trip: most inputs restore nothing, and moving
    // every parameter costs graph turns.
    static juce::MemoryBlock carried;
    if (saved == carried)
        return 0;
    carried = saved;
    const auto restored = values(p);
    setOtherThan(q, restored);
    q.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    if (values(q) != restored)
        std::abort();
    return 0;
}
