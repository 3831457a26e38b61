#include "plugin/Vst2FrontDispatcher.h"

#include "plugin/ParameterTable.h"

#include <Vst2Opcodes.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// The framework wrapper's entry point, renamed by Vst2WrapperEntry.h.
extern "C" AEffect* bh_framework_VSTPluginMain(audioMasterCallback host);

namespace bh {

namespace {
// The framework's start-up and shut-down share unguarded process-wide state (its initialiser count, the
// message manager), and so does our graph: one instance is made or destroyed at a time.
std::mutex& lifetimeLock()
{
    static std::mutex lock;
    return lock;
}

// The host of the instance being created (under the lifetime lock): the framework asks it for its version
// before there is a front to find it through. Not thread_local: a dlclose'd library's thread storage
// trips the leak checker.
std::atomic<audioMasterCallback> creatingHost{nullptr};

// The most channels a record may announce, and the largest piece handed to the wrapper whatever block
// size a host announces.
constexpr int maxChannels = 8;
constexpr intptr_t maxPiece = 1 << 16;

// The wrapper knows bypass only under the header's placeholder number for it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
constexpr int frameworkSetBypass = effSetBypass;
#pragma GCC diagnostic pop
} // namespace

AEffect* Vst2FrontDispatcher::create(audioMasterCallback host)
{
    if (host == nullptr)
        return nullptr;
    try {
        std::lock_guard<std::mutex> lock(lifetimeLock());
        creatingHost = host;
        AEffect* framework = bh_framework_VSTPluginMain(&hostCB);
        creatingHost = nullptr;
        if (framework == nullptr)
            return nullptr;
        if (framework->numInputs > maxChannels || framework->numOutputs > maxChannels) {
            framework->dispatcher(framework, effClose, 0, 0, nullptr, 0.0f);
            return nullptr;
        }
        try {
            return &(new Vst2FrontDispatcher(framework, host))->effect;
        } catch (...) {
            framework->dispatcher(framework, effClose, 0, 0, nullptr, 0.0f);
            return nullptr;
        }
    } catch (...) {
        return nullptr;
    }
}

Vst2FrontDispatcher::Vst2FrontDispatcher(AEffect* frameworkEffect, audioMasterCallback hostCallback)
    : effect(*frameworkEffect), framework(frameworkEffect), host(hostCallback)
{
    allocateScratch();
    effect.object = this;
    effect.user = nullptr;
    effect.dispatcher = &dispatchCB;
    effect.process = nullptr;
    effect.setParameter = &setParameterCB;
    effect.getParameter = &getParameterCB;
    effect.processReplacing = &processCB;
    // The processor runs in single precision only (the wrapper claims no double precision for it), and the
    // wrapper's double routine would pass the input dry.
    effect.processDoubleReplacing = nullptr;
    framework->user = this; // the host never sees the framework's record, so its host field is ours
    readLayout();
}

intptr_t Vst2FrontDispatcher::hostCB(AEffect* frameworkEffect, int opcode, int index, intptr_t value, void* ptr,
                                     float opt)
{
    auto* front = frameworkEffect != nullptr ? static_cast<Vst2FrontDispatcher*>(frameworkEffect->user) : nullptr;
    if (front == nullptr) {
        const audioMasterCallback creating = creatingHost.load();
        return creating != nullptr ? creating(nullptr, opcode, index, value, ptr, opt) : 0;
    }
    return front->host(&front->effect, opcode, index, value, ptr, opt);
}

intptr_t Vst2FrontDispatcher::dispatchCB(AEffect* e, int opcode, int index, intptr_t value, void* ptr, float opt)
{
    if (e == nullptr)
        return 0;
    if (opcode == effClose) {
        std::lock_guard<std::mutex> lock(lifetimeLock());
        auto* front = &of(e);
        // The wrapper's close would take the editor down while the framework's message thread, running
        // again, still paints it; its own editor close keeps that thread out until the editor is gone.
        if (front->editorOpen.exchange(false))
            front->forward(effEditClose, 0, 0, nullptr, 0.0f);
        front->forward(effClose, index, value, ptr, opt); // the wrapper deletes itself
        delete front;
        return 1;
    }
    return of(e).dispatch(opcode, index, value, ptr, opt);
}

intptr_t Vst2FrontDispatcher::dispatch(int opcode, int index, intptr_t value, void* ptr, float opt)
{
    switch (opcode) {
    case vst2abi::effSetBypass:
        // Applied on the audio thread before the next block, where the wrapper reads its flag.
        bypassRequested.store(value != 0, std::memory_order_relaxed);
        return 1;
    case effGetChunk:
        return getChunk(index, static_cast<void**>(ptr));
    case effSetChunk: {
        std::lock_guard<std::mutex> lock(chunkLock);
        return forward(opcode, index, value, ptr, opt);
    }
    case effString2Parameter:
        return parameterFromText(index, static_cast<const char*>(ptr));
    case effSetProcessPrecision:
        if (value == kVstProcessPrecision64)
            return 0;
        break;
    case effSetBlockSize:
        announcedBlockSize = value;
        break;
    case effMainsChanged:
        if (value != 0)
            allocateScratch();
        break;
    default:
        break;
    }
    const intptr_t result = forward(opcode, index, value, ptr, opt);
    if (opcode == effEditOpen && result != 0)
        editorOpen = true;
    else if (opcode == effEditClose)
        editorOpen = false;
    else if (opcode == effSetSpeakerArrangement)
        readLayout();
    // The wrapper updates these two on its own record (editor creation, resume).
    if (effect.flags != framework->flags)
        effect.flags = framework->flags;
    if (effect.initialDelay != framework->initialDelay)
        effect.initialDelay = framework->initialDelay;
    return result;
}

intptr_t Vst2FrontDispatcher::forward(int opcode, int index, intptr_t value, void* ptr, float opt)
{
    return framework->dispatcher(framework, opcode, index, value, ptr, opt);
}

intptr_t Vst2FrontDispatcher::parameterFromText(int index, const char* text)
{
    // A null text asks whether the parameter takes text. The text is read here, not by the framework,
    // which would store whatever number it finds ("nan" and "" included) before anyone could refuse it;
    // the wrapper sets a parameter from a text and from a value alike.
    if (index < 0 || index >= effect.numParams)
        return 0;
    if (text == nullptr)
        return 1;
    const auto value = ParameterTable::normalisedValueForText(index, text);
    if (!value)
        return 0;
    framework->setParameter(framework, index, *value);
    return 1;
}

intptr_t Vst2FrontDispatcher::getChunk(int index, void** data)
{
    if (data == nullptr)
        return 0;
    // The wrapper keeps one chunk for all callers and frees it on its next call; each caller gets a copy
    // of its own instead.
    std::lock_guard<std::mutex> lock(chunkLock);
    void* frameworkData = nullptr;
    const intptr_t size = forward(effGetChunk, index, 0, &frameworkData, 0.0f);
    auto& mine = chunks[std::this_thread::get_id()];
    if (frameworkData == nullptr || size <= 0)
        mine.clear();
    else
        mine.assign(static_cast<const char*>(frameworkData), static_cast<const char*>(frameworkData) + size);
    *data = mine.data();
    return static_cast<intptr_t>(mine.size());
}

void Vst2FrontDispatcher::readLayout()
{
    // The wrapper processes as many channels as its processor's layout has, which only a speaker
    // arrangement changes.
    VstSpeakerArrangement* in = nullptr;
    VstSpeakerArrangement* out = nullptr;
    if (forward(effGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out, 0.0f) == 0 || in == nullptr
        || out == nullptr)
        return;
    layoutInputs = std::clamp(in->numChannels, 0, effect.numInputs);
    layoutOutputs = std::clamp(out->numChannels, 0, effect.numOutputs);
}

void Vst2FrontDispatcher::allocateScratch()
{
    capacity = static_cast<int>(std::clamp<intptr_t>(announcedBlockSize, 1, maxPiece));
    scratch.assign(size_t(effect.numInputs + effect.numOutputs) * size_t(capacity), 0.0f);
}

void Vst2FrontDispatcher::process(float** inputs, float** outputs, int frames)
{
    if (inputs == nullptr || outputs == nullptr || frames <= 0)
        return;
    const bool bypass = bypassRequested.load(std::memory_order_relaxed);
    if (bypass != bypassApplied) {
        forward(frameworkSetBypass, 0, bypass ? 1 : 0, nullptr, 0.0f);
        bypassApplied = bypass;
    }

    // The wrapper copies each input over its own output in turn, so an output that is another channel's
    // input would be overwritten before it is read: such inputs are read from copies. A missing or
    // repeated output would make the wrapper use a scratch buffer sized for two announced blocks: those
    // get ours, and every block is cut into pieces that fit.
    const int numIn = layoutInputs.load(std::memory_order_relaxed);
    const int numOut = layoutOutputs.load(std::memory_order_relaxed);
    bool copyInputs = false;
    for (int o = 0; o < numOut; ++o)
        for (int i = 0; i < numIn; ++i)
            copyInputs = copyInputs || (o != i && outputs[o] != nullptr && outputs[o] == inputs[i]);
    std::array<bool, maxChannels> ownOutput{};
    for (int o = 0; o < numOut; ++o) {
        ownOutput[o] = outputs[o] == nullptr;
        for (int p = 0; p < o; ++p)
            ownOutput[o] = ownOutput[o] || outputs[o] == outputs[p];
    }

    float* const inScratch = scratch.data();
    float* const outScratch = inScratch + size_t(effect.numInputs) * size_t(capacity);
    std::array<float*, maxChannels> in{}, out{};
    for (int start = 0; start < frames; start += capacity) {
        const int n = std::min(capacity, frames - start);
        for (int i = 0; i < numIn; ++i) {
            if (!copyInputs && inputs[i] != nullptr) {
                in[i] = inputs[i] + start;
                continue;
            }
            in[i] = inScratch + size_t(i) * size_t(capacity);
            if (inputs[i] != nullptr)
                std::memcpy(in[i], inputs[i] + start, size_t(n) * sizeof(float));
            else
                std::fill_n(in[i], n, 0.0f);
        }
        for (int o = 0; o < numOut; ++o)
            out[o] = ownOutput[o] ? outScratch + size_t(o) * size_t(capacity) : outputs[o] + start;
        framework->processReplacing(framework, in.data(), out.data(), n);
        for (int o = 0; o < numOut; ++o)
            if (ownOutput[o] && outputs[o] != nullptr)
                std::memcpy(outputs[o] + start, out[o], size_t(n) * sizeof(float));
    }
}

void Vst2FrontDispatcher::processCB(AEffect* e, float** inputs, float** outputs, int frames)
{
    of(e).process(inputs, outputs, frames);
}

void Vst2FrontDispatcher::setParameterCB(AEffect* e, int index, float value)
{
    // A value that is not a number would be stored, shown and saved as it is: the parameter keeps its value.
    if (std::isfinite(value))
        of(e).framework->setParameter(of(e).framework, index, value);
}

float Vst2FrontDispatcher::getParameterCB(AEffect* e, int index)
{
    return of(e).framework->getParameter(of(e).framework, index);
}

} // namespace bh

// The deliverable's two entry points: the host creates every instance through the front.
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    return bh::Vst2FrontDispatcher::create(host);
}

extern "C" __attribute__((visibility("default"))) AEffect* bhVst2Main(audioMasterCallback host) asm("main");
extern "C" __attribute__((visibility("default"))) AEffect* bhVst2Main(audioMasterCallback host)
{
    return bh::Vst2FrontDispatcher::create(host);
}
