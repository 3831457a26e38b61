/*
 * Loads an AAX module into the simulated host, creates its effect on a stereo 44.1 kHz instance
 * and, on request, its GUI inside an X window. Parts holds the host, module, instance, effect,
 * GUI, window and container behind one pointer, with optionals emplaced only as each step is
 * reached. The constructor throws when a step fails. The destructor detaches the GUI from its
 * container, uninitialises and releases it, then the effect.
 */
#include "AaxSession.h"

#include "PluginHost.h"
#include "ViewContainer.h"
#include "support/HostWindow.h"

#include <chrono>
#include <optional>
#include <stdexcept>

namespace bh::tools {

using namespace simhost;

struct AaxSession::Parts {
    explicit Parts(const std::string& path) : module(path) {}
    Host host;
    LoadedModule module;
    std::optional<InstanceHost> instance;
    EffectParameters* effect = nullptr;
    AAX_IACFEffectGUI* gui = nullptr;
    std::optional<test::HostWindow> window;
    std::optional<Container> container;
};

AaxSession::AaxSession(const std::string& modulePath, bool showEditor) : parts(std::make_unique<Parts>(modulePath))
{
    Parts& p = *parts;
    const Registration registration = Register(p.module, p.host);
    p.instance.emplace(p.host, 44100.0, AAXHost::StemStereo, AAXHost::StemStereo);
    p.effect = reinterpret_cast<EffectParameters*>(registration.createEffect());
    p.effect->AddRef();
    if (p.effect->Initialize(p.instance->Unknown()) != 0)
        throw std::runtime_error("the effect did not initialise");
    if (!showEditor)
        return;
    // Must come before InitializeGUI so the instance answers the effect-parameters query with this
    // effect.
    p.instance->unknown.AnswerWithPlugin(kEffectParametersId, reinterpret_cast<IACFUnknown*>(p.effect));
    p.gui = reinterpret_cast<AAX_IACFEffectGUI*>(registration.createGUI());
    p.gui->AddRef();
    if (p.gui->InitializeGUI(p.instance->Unknown()) != 0)
        throw std::runtime_error("the GUI object did not initialise");
    p.window.emplace(370, 476);
    if (!p.window->Open())
        throw std::runtime_error("no X display for the editor");
    p.container.emplace(p.host, *p.window);
    // Waits up to 20 seconds for the window to be painted.
    if (p.gui->AssignViewContainer(p.container->Unknown()) != 0
        || !test::PaintedWithin(*p.window, std::chrono::seconds(20)))
        throw std::runtime_error("the editor did not show");
}

AaxSession::~AaxSession()
{
    Parts& p = *parts;
    // Null when no editor was asked for, so only the effect is torn down.
    if (p.gui != nullptr) {
        p.gui->AssignViewContainer(nullptr);
        p.gui->UninitializeGUI();
        p.gui->Release();
    }
    p.effect->Uninitialize();
    p.effect->Release();
}

} // namespace bh::tools
