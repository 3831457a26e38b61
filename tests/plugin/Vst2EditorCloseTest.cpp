// The built VST 2 plug-in closed by a host that leaves its editor open: the editor must go before the
// instance does, with nothing left painting it. The faults show under the address and thread sanitizers.
#include "VstPlugin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <X11/Xlib.h> // last: its macros would clash with the test framework's names

namespace {

using namespace vsthost;

// Xvfb has no window manager, so the framework's window code makes requests the server refuses; Xlib's
// default handler would end the process over them.
int ignoreError(Display*, XErrorEvent*) { return 0; }

unsigned childrenOf(Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    if (children != nullptr)
        XFree(children);
    return count;
}

TEST(Vst2Editor, ClosingTheInstanceWithItsEditorOpen)
{
    XInitThreads();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display (run under tools/with-display.sh)";
    XSetErrorHandler(ignoreError);
    VstLibrary library(BH_PLUGIN_PATH);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 300, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        {
            VstPlugin plugin(library);
            ASSERT_EQ(plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)), 1);
            // Long enough for the editor to be painted at least once.
            for (int i = 0; i < 12; ++i) {
                plugin.dispatch(effEditIdle);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            XSync(display, False);
            EXPECT_EQ(childrenOf(display, window), 1u) << "the editor sits in the host's window";
        } // effClose, no effEditClose
        XSync(display, False);
        EXPECT_EQ(childrenOf(display, window), 0u) << "the editor is gone with the instance";
        XDestroyWindow(display, window);
    }
    XCloseDisplay(display);
}

} // namespace
