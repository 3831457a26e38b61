#pragma once
// Drives the built plug-in module as an AAX host does: registers it, creates an instance's effect-parameters
// and GUI objects through the creation procedures it registered, gives them a controller, transport and
// automation delegate, and runs its process callback on context blocks laid out as AAX_HostValues.h says.
#include "AAX_HostValues.h"
#include "AAX_IACFEffectGUI.h"
#include "AAX_IACFEffectParameters.h"
#include "LoadedModule.h"
#include "SimHost.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace simhost {

using EffectParameters = AAX_IACFEffectParameters_V3;
// The identifier a host asks an instance's objects for its effect-parameters object by.
inline const ACFUID kEffectParametersId = ParseId("{964E333D-334C-533F-C2C7-3834C3C23E3E}");
using ProcessProc = void (*)(void** const*, const void*);

// What the module registered: its creation procedures and, per component, the process callback and the
// properties.
struct Registration {
    IACFUnknown* (*createEffect)() = nullptr;
    IACFUnknown* (*createGUI)() = nullptr;
    std::vector<ProcessProc> callbacks;
    std::vector<Object*> propertyMaps;
};

inline Registration Register(LoadedModule& module, Host& host)
{
    IACFUnknown* definition = nullptr;
    if (module.RegisterPlugin(host.Unknown(), &definition) != 0)
        throw std::runtime_error("registration failed");
    HostRelease(definition);
    Registration r;
    Object& effect = *host.Created(Kind::EffectDescriptor).back();
    for (const Call& call : effect.CallsAt(7)) {
        auto proc = reinterpret_cast<IACFUnknown* (*)()>(const_cast<void*>(std::get<const void*>(call.args[0])));
        (std::get<int64_t>(call.args[1]) == AAXHost::CreateEffectGUI ? r.createGUI : r.createEffect) = proc;
    }
    for (Object* component : host.Created(Kind::ComponentDescriptor))
        for (const Call& call : component->CallsAt(16)) {
            r.callbacks.push_back(reinterpret_cast<ProcessProc>(const_cast<void*>(std::get<const void*>(call.args[0]))));
            for (Object* map : host.Created(Kind::PropertyMap))
                if (Arg(P(map->Itf(0))) == call.args[1] || Arg(P(map->Itf(1))) == call.args[1])
                    r.propertyMaps.push_back(map);
        }
    return r;
}

// The host's side of one instance: the unknown its objects are initialised with, which answers its
// controller (rate and stem formats), transport and automation delegate.
struct InstanceHost {
    InstanceHost(Host& host, double rate, int32_t inputFormat, int32_t outputFormat)
        : unknown(host.NewUnknown()),
          controller(host.AttachRunTime(Kind::Controller, 3, unknown)),
          transport(host.AttachRunTime(Kind::Transport, 2, unknown)),
          automation(host.AttachRunTime(Kind::AutomationDelegate, 1, unknown))
    {
        controller.SetOut(4, 0, rate);
        controller.SetOut(5, 0, inputFormat);
        controller.SetOut(6, 0, outputFormat);
    }
    IACFUnknown* Unknown() { return unknown.Itf()->AsUnknown(); }
    Object& unknown;
    Object& controller;
    Object& transport;
    Object& automation;
};

// One context block of an instance with its channel buffers; the host fills the private blocks through the
// effect's ClearFieldData and the bypass field from the last bypass packet.
class ContextBlock {
public:
    ContextBlock(EffectParameters& effect, int inputs, int outputs, int frames)
        : in(size_t(inputs), std::vector<float>(size_t(frames))), out(size_t(outputs), std::vector<float>(size_t(frames)))
    {
        for (auto& c : in)
            inPointers.push_back(c.data());
        for (auto& c : out)
            outPointers.push_back(c.data());
        effect.ClearFieldData(AAXHost::Field::Instance, &instance, sizeof instance);
        effect.ClearFieldData(AAXHost::Field::Prepared, &prepared, sizeof prepared);
        effect.ClearFieldData(AAXHost::Field::Meters, &meters, sizeof meters);
        fields[AAXHost::Field::InputChannels] = inPointers.data();
        fields[AAXHost::Field::OutputChannels] = outPointers.data();
        fields[AAXHost::Field::BlockLength] = &length;
        fields[AAXHost::Field::Bypass] = &bypass;
        fields[AAXHost::Field::Instance] = &instance;
        fields[AAXHost::Field::Prepared] = &prepared;
        fields[AAXHost::Field::Meters] = &meters;
        length = frames;
    }
    // Delivers the latest bypass packet the controller was sent, as the host does before a block.
    void DeliverPackets(const Object& controller)
    {
        for (const auto& packet : controller.Packets())
            if (packet.id == uint32_t(AAXHost::BypassPacket) && packet.bytes.size() == sizeof bypass)
                std::memcpy(&bypass, packet.bytes.data(), sizeof bypass);
    }
    void Run(ProcessProc callback)
    {
        void** block = fields;
        callback(&block, &block + 1);
    }

    std::vector<std::vector<float>> in, out;
    int32_t length = 0;
    int32_t bypass = 0;
    void* instance = nullptr;
    int32_t prepared = -1;
    const float* meters = &kUnset; // until the effect clears it

private:
    static constexpr float kUnset = 0.0f;
    std::vector<float*> inPointers, outPointers;
    void* fields[AAXHost::Field::Count] = {};
};

} // namespace simhost
