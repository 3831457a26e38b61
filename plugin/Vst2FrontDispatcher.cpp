#include "plugin/Vst2FrontDispatcher.h"

#include "plugin/DryInput.h"
#include "plugin/ParameterTable.h"
#include "plugin/Vst2ProcessEnd.h"

#include <Vst2Opcodes.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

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
// before there is a front to find it through. Neither library has thread-local storage: a library loaded at
// run time gets that from the loader, allocated on each thread's first touch.
std::atomic<audioMasterCallback> creatingHost{nullptr};

// The most channels a record may announce, and the largest piece handed to the wrapper whatever block
// size a host announces.
constexpr int maxChannels = 8;
constexpr intptr_t maxPiece = 1 << 16;
} // namespace

AEffect* Vst2FrontDispatcher::create(audioMasterCallback host)
{
    if (host == nullptr)
        return nullptr;
    // Once the process's end has begun, the framework may be going: nothing is made.
    const EndGate::Pass call = Vst2ProcessEnd::EnterCall();
    if (!call)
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
            auto* front = new Vst2FrontDispatcher(framework, host);
            Vst2ProcessEnd::InstanceMade();
            return &front->effect;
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
    // Any of these may start or stop the framework's parts, which the process's end stops: after it has begun,
    // each answers at once, and a closed instance is left to the process's end.
    const EndGate::Pass call = Vst2ProcessEnd::EnterCall();
    if (!call) {
        if (opcode != effClose)
            return 0;
        Vst2ProcessEnd::KeepToTheEnd(e);
        return 1;
    }
    if (opcode == effClose) {
        std::lock_guard<std::mutex> lock(lifetimeLock());
        auto* front = &of(e);
        // The wrapper's close would take the editor down while the framework's message thread, running
        // again, still paints it; its own editor close keeps that thread out until the editor is gone.
        if (front->editorOpen.exchange(false))
            front->forward(effEditClose, 0, 0, nullptr, 0.0f);
        front->forward(effClose, index, value, ptr, opt); // the wrapper deletes itself
        delete front;
        Vst2ProcessEnd::InstanceClosed();
        return 1;
    }
    return of(e).dispatch(opcode, index, value, ptr, opt);
}

intptr_t Vst2FrontDispatcher::dispatch(int opcode, int index, intptr_t value, void* ptr, float opt)
{
    switch (opcode) {
    case vst2abi::effSetBypass:
        // Read by the audio thread at the next block, which the front then writes itself.
        bypassRequested.store(value != 0, std::memory_order_relaxed);
        return 1;
    case effGetChunk:
        return getChunk(index, static_cast<void**>(ptr));
    case effSetChunk:
        return setChunk(index, value, ptr);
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
    if (opcode == effEditOpen && result != 0) {
        editorOpen = true;
        Vst2ProcessEnd::EditorOpened();
    }
    else if (opcode == effEditClose)
        editorOpen = false;
    else if (opcode == effSetSpeakerArrangement)
        readLayout();
    copyRecordAfter(opcode);
    return result;
}

void Vst2FrontDispatcher::copyRecordAfter(int opcode)
{
    // The wrapper writes these two fields of its own record on the thread of the call that may change them:
    // the editor flag on open and when it makes its editor, the delay on resume. Read only after those
    // calls, on that thread, they race with no other host call. (Its one other writer, a latency change the
    // processor reports, is never reached: the processor reports none.) The host's record is written only
    // when a value changes, as the host may be reading it.
    switch (opcode) {
    case effOpen:
    case effEditGetRect:
    case effEditOpen:
        if (effect.flags != framework->flags)
            effect.flags = framework->flags;
        break;
    case effMainsChanged:
        if (effect.initialDelay != framework->initialDelay)
            effect.initialDelay = framework->initialDelay;
        break;
    default:
        break;
    }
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
    // During a restore the framework would answer a mix of old and new values, or wait for the restore,
    // which may itself be waiting for this caller: the snapshot answers instead (with a single program, a
    // program's chunk is the whole state). A restore calls the host with the framework's own lock held, and
    // the host may call here: chunkLock is therefore never held into the framework, and a caller that finds
    // a restore running takes no other lock.
    std::unique_lock<std::mutex> lock(chunkLock);
    auto& mine = chunks[std::this_thread::get_id()];
    std::unique_lock<std::mutex> making = holdMakingUnlessRestoring(lock);
    if (restores > 0) {
        mine = snapshot;
    } else {
        // No restore starts before this chunk is made.
        lock.unlock();
        std::vector<char> fresh;
        copyFrameworkChunk(index, fresh);
        lock.lock();
        mine = std::move(fresh);
    }
    *data = mine.data();
    return static_cast<intptr_t>(mine.size());
}

intptr_t Vst2FrontDispatcher::setChunk(int index, intptr_t size, void* data)
{
    // The restore tells the host of each parameter it changes, and a host may answer by asking for the
    // chunk, on this thread or on another that it waits for: the restore runs with no lock of ours held,
    // and a chunk asked for meanwhile is the state from before the first restore still running.
    std::vector<char> own;
    std::unique_lock<std::mutex> lock(chunkLock);
    // A host may hand back a chunk it got from us, which a chunk asked for during the restore would
    // overwrite while the framework reads it; only the bytes that are ours are read.
    if (const size_t ours = ourChunkBytesFrom(data); ours > 0 && size > 0) {
        const auto* bytes = static_cast<const char*>(data);
        own.assign(bytes, bytes + std::min(size_t(size), ours));
        data = own.data();
        size = intptr_t(own.size());
    }
    // The first restore waits for chunks being made and keeps new ones out until its snapshot is taken.
    std::unique_lock<std::mutex> making = holdMakingUnlessRestoring(lock);
    if (restores == 0) {
        lock.unlock();
        std::vector<char> before;
        copyFrameworkChunk(0, before);
        lock.lock();
        snapshot = std::move(before);
    }
    ++restores;
    lock.unlock();
    if (making.owns_lock())
        making.unlock();

    struct RestoreEnd {
        Vst2FrontDispatcher& front;
        ~RestoreEnd()
        {
            std::lock_guard<std::mutex> lock(front.chunkLock);
            if (--front.restores == 0)
                front.snapshot.clear();
        }
    } end{*this};
    return forward(effSetChunk, index, size, data, 0.0f);
}

std::unique_lock<std::mutex> Vst2FrontDispatcher::holdMakingUnlessRestoring(std::unique_lock<std::mutex>& lock)
{
    // frameworkChunkLock is waited for without chunkLock, which its holder may need; a restore may have
    // started meanwhile, so callers look at `restores` again.
    std::unique_lock<std::mutex> making(frameworkChunkLock, std::defer_lock);
    if (restores == 0) {
        lock.unlock();
        making.lock();
        lock.lock();
    }
    return making;
}

void Vst2FrontDispatcher::copyFrameworkChunk(int index, std::vector<char>& into)
{
    // The wrapper keeps one chunk for all callers and frees it on its next call; each caller gets a copy
    // of its own instead. Making it calls nothing of the host's.
    void* frameworkData = nullptr;
    const intptr_t size = forward(effGetChunk, index, 0, &frameworkData, 0.0f);
    if (frameworkData == nullptr || size <= 0)
        into.clear();
    else
        into.assign(static_cast<const char*>(frameworkData), static_cast<const char*>(frameworkData) + size);
}

size_t Vst2FrontDispatcher::ourChunkBytesFrom(const void* data) const
{
    const std::less<const char*> before;
    const auto* p = static_cast<const char*>(data);
    for (const auto& [thread, chunk] : chunks)
        if (!chunk.empty() && !before(p, chunk.data()) && before(p, chunk.data() + chunk.size()))
            return size_t(chunk.data() + chunk.size() - p);
    return 0;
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
    // A bypassed block is the dry input even while a settings change suspends the processor, when the
    // wrapper would write silence: bypass touches no model, so the front writes it and the wrapper never
    // sees the block.
    const bool bypass = bypassRequested.load(std::memory_order_relaxed);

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
        if (bypass) {
            writeDry(in.data(), numIn, outputs, numOut, start, n);
            continue;
        }
        for (int o = 0; o < numOut; ++o)
            out[o] = ownOutput[o] ? outScratch + size_t(o) * size_t(capacity) : outputs[o] + start;
        framework->processReplacing(framework, in.data(), out.data(), n);
        for (int o = 0; o < numOut; ++o)
            if (ownOutput[o] && outputs[o] != nullptr)
                std::memcpy(outputs[o] + start, out[o], size_t(n) * sizeof(float));
    }
}

void Vst2FrontDispatcher::writeDry(float* const* in, int numIn, float** outputs, int numOut, int start, int frames)
{
    // An output that is its own input is left as it is; the inputs are copies when an output is another's.
    for (int o = 0; o < numOut; ++o) {
        if (outputs[o] == nullptr)
            continue;
        float* const to = outputs[o] + start;
        if (numIn == 0)
            std::fill_n(to, frames, 0.0f);
        else if (const float* from = in[dryInputFor(o, numIn)]; from != to)
            std::memcpy(to, from, size_t(frames) * sizeof(float));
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
