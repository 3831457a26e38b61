#pragma once
// What the tests of the deliverable's editor object share: an instance with its effect and GUI object, a host view
// container for a window, and the wait for the editor's first paint.
#include "PluginHost.h"
#include "ViewContainer.h"
#include "support/HostWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>

namespace simhost {

using bh::test::HostWindow;
using bh::test::PaintedWithin;

class Gui : public ::testing::Test {
protected:
    void SetUp() override
    {
        registration = Register(module, host);
        effect = reinterpret_cast<EffectParameters*>(registration.createEffect());
        effect->AddRef();
        ASSERT_EQ(effect->Initialize(instance.Unknown()), 0);
        gui = reinterpret_cast<AAX_IACFEffectGUI*>(registration.createGUI());
        gui->AddRef();
    }
    void TearDown() override
    {
        EXPECT_EQ(gui->UninitializeGUI(), 0);
        EXPECT_EQ(gui->Release(), 0u);
        EXPECT_EQ(effect->Uninitialize(), 0);
        EXPECT_EQ(effect->Release(), 0u);
        EXPECT_EQ(module.CanUnloadNow(nullptr), 0);
        EXPECT_EQ(host.Unbalanced(), std::vector<std::string>{});
    }

    Host host;
    LoadedModule module{BH_AAX_DELIVERABLE};
    Registration registration;
    InstanceHost instance{host, 44100.0, AAXHost::StemStereo, AAXHost::StemStereo};
    EffectParameters* effect = nullptr;
    AAX_IACFEffectGUI* gui = nullptr;
};

// The mouse reports a container heard, as "down|drag|up <parameter> <modifiers>"; repeated drags of one gesture
// count once.
inline std::vector<std::string> ReportedGestures(const Object& container)
{
    std::vector<std::string> seen;
    for (const Call& call : container.Operations()) {
        if (call.slot < 7 || call.slot > 9)
            continue;
        std::ostringstream text;
        text << (call.slot == 7 ? "down " : call.slot == 8 ? "drag " : "up ") << std::get<std::string>(call.args[0])
             << " " << std::get<int64_t>(call.args[1]);
        if (seen.empty() || seen.back() != text.str())
            seen.push_back(text.str());
    }
    return seen;
}

} // namespace simhost
