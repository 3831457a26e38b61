/*
 * Wraps the VST 2 C interface for a host. VstLibrary loads the shared library and finds its entry
 * point; VstPlugin calls that entry point for an AEffect, opens it and routes every request
 * through the effect's dispatcher. start and stop bracket processing with effMainsChanged and
 * record it in running, so stop can be repeated and the destructor suspends before closing.
 */
#include "VstPlugin.h"

#include <Vst2Opcodes.h>

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>

namespace vsthost {

intptr_t basicHostCallback(AEffect*, int opcode, int, intptr_t, void*, float)
{
    switch (opcode) {
    case audioMasterVersion: return kVstVersion;
    // The process level is always reported as offline, and every other opcode gets 0.
    case audioMasterGetCurrentProcessLevel: return kVstProcessLevelOffline;
    default: return 0;
    }
}

VstLibrary::VstLibrary(const std::string& path, const std::string& entryPoint)
{
    // RTLD_NOW resolves all symbols at load time, so a missing one fails here with dlerror's
    // message; RTLD_LOCAL keeps the plug-in's symbols out of later lookups by other libraries.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        throw std::runtime_error(std::string("cannot load ") + path + ": " + dlerror());
    using Entry = AEffect* (*)(audioMasterCallback);
    entry = reinterpret_cast<Entry>(dlsym(handle, entryPoint.c_str()));
    if (entry == nullptr)
        entry = reinterpret_cast<Entry>(dlsym(handle, entryPoint == "main" ? "VSTPluginMain" : "main"));
    if (entry == nullptr) {
        // A throwing constructor never runs the destructor, so the handle must be closed here.
        dlclose(handle);
        throw std::runtime_error(path + " exports neither VSTPluginMain nor main");
    }
}

VstLibrary::~VstLibrary() { dlclose(handle); }

AEffect* VstLibrary::createEffect(audioMasterCallback host) const { return entry(host); }

VstPlugin::VstPlugin(const VstLibrary& library, audioMasterCallback host) : fx(library.createEffect(host))
{
    // The magic check refuses a pointer that is not an AEffect before effOpen is sent through it.
    if (fx == nullptr || fx->magic != kEffectMagic)
        throw std::runtime_error("the plug-in returned no effect");
    dispatch(effOpen);
}

VstPlugin::~VstPlugin()
{
    stop();
    dispatch(effClose);
}

intptr_t VstPlugin::dispatch(int opcode, int index, intptr_t value, void* ptr, float opt)
{
    return fx->dispatcher(fx, opcode, index, value, ptr, opt);
}

namespace {
std::string text(VstPlugin& p, int opcode, int index = 0)
{
    char buffer[256] = {};
    p.dispatch(opcode, index, 0, buffer);
    // Forces a terminator even when the plug-in filled all 256 bytes.
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}
} // namespace

std::string VstPlugin::effectName() { return text(*this, effGetEffectName); }
std::string VstPlugin::vendor() { return text(*this, effGetVendorString); }
std::string VstPlugin::product() { return text(*this, effGetProductString); }
int VstPlugin::vendorVersion() { return static_cast<int>(dispatch(effGetVendorVersion)); }
int VstPlugin::category() { return static_cast<int>(dispatch(effGetPlugCategory)); }
std::string VstPlugin::parameterName(int index) { return text(*this, effGetParamName, index); }
std::string VstPlugin::parameterDisplay(int index) { return text(*this, effGetParamDisplay, index); }
std::string VstPlugin::parameterLabel(int index) { return text(*this, effGetParamLabel, index); }

bool VstPlugin::setParameterText(int index, const std::string& value)
{
    // The dispatcher takes a non-const pointer, so the text is copied into a writable,
    // zero-terminated buffer.
    std::vector<char> copy(value.begin(), value.end());
    copy.push_back(0);
    return dispatch(effString2Parameter, index, 0, copy.data()) != 0;
}

bool VstPlugin::setBypass(bool bypassed) { return dispatch(vst2abi::effSetBypass, 0, bypassed ? 1 : 0) != 0; }

std::vector<char> VstPlugin::state()
{
    void* data = nullptr;
    const auto size = dispatch(effGetChunk, 0, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    const auto* bytes = static_cast<const char*>(data);
    return std::vector<char>(bytes, bytes + size);
}

void VstPlugin::setState(const std::vector<char>& chunk)
{
    // effSetChunk also takes a non-const pointer, so the caller's chunk is copied first.
    auto copy = chunk;
    dispatch(effSetChunk, 0, static_cast<intptr_t>(copy.size()), copy.data());
}

bool VstPlugin::setLayout(int inputs, int outputs)
{
    // An arrangement carries its speakers after the header; room for two is enough here.
    constexpr size_t bytes = sizeof(VstSpeakerArrangement) + 2 * sizeof(VstSpeakerProperties);
    // Zeroed, aligned storage for the header plus two speakers, which holds only 1 or 2 channels.
    alignas(VstSpeakerArrangement) unsigned char inBytes[bytes] = {}, outBytes[bytes] = {};
    auto fill = [](unsigned char* raw, int channels) {
        auto* a = reinterpret_cast<VstSpeakerArrangement*>(raw);
        a->type = channels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
        a->numChannels = channels;
        for (int i = 0; i < channels; ++i)
            a->speakers[i].type = channels == 1 ? kSpeakerM : (i == 0 ? kSpeakerL : kSpeakerR);
        return a;
    };
    auto* in = fill(inBytes, inputs);
    auto* out = fill(outBytes, outputs);
    return dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(in), out) != 0;
}

void VstPlugin::start(double sampleRate, int blockSize)
{
    // Suspends first when running, so a second start reconfigures rate and block size while the
    // plug-in is off.
    stop();
    dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
    running = true;
}

void VstPlugin::stop()
{
    if (running)
        dispatch(effMainsChanged, 0, 0);
    running = false;
}

} // namespace vsthost
