// The built VST 2 plug-in closed by a host that leaves its editor open: the editor must go before the
// instance does, with nothing left painting it. The faults show under the address and thread sanitizers.
#include "VstPlugin.h"
#include "support/HostWindow.h"

#include <gtest/gtest.h>

#include <chrono>

#include <X11/Xlib.h> // last: its macros would clash with the test framework's names

namespace {

using namespace vsthost;
using bh::test::HostWindow;

TEST(Vst2Editor, ClosingTheInstanceWithItsEditorOpen)
{
    XInitThreads();
    VstLibrary library(BH_PLUGIN_PATH);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        HostWindow window(400, 300);
        ASSERT_TRUE(window.Open()) << "no X display (run under tools/with-display.sh)";
        {
            VstPlugin plugin(library);
            ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window.Id())), 1);
            EXPECT_NE(plugin.effect().flags & effFlagsHasEditor, 0) << "the record still shows the editor";
            // The host drives the editor's event loop with idle calls; each round closes a painted editor.
            ASSERT_TRUE(bh::test::PaintedWithin(window, std::chrono::seconds(20),
                                                [&plugin] { plugin.dispatch(effEditIdle); }))
                << "the editor never painted in the host's window";
            EXPECT_EQ(window.Children(), 1u) << "the editor sits in the host's window";
        } // effClose, no effEditClose
        EXPECT_EQ(window.Children(), 0u) << "the editor is gone with the instance";
    }
}

} // namespace
