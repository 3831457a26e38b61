#pragma once
// A view container of the host for one of its X windows: its unknown, and the container object that records the
// calls.
#include "PluginHost.h"
#include "support/HostWindow.h"

namespace simhost {

struct Container {
    Container(Host& host, const bh::test::HostWindow& window)
        : unknown(host.NewUnknown()), calls(host.AttachRunTime(Kind::ViewContainer, 2, unknown))
    {
        calls.SetResult(3, AAXHost::ViewNativeWindow);
        calls.SetResult(4, int64_t(window.Id()));
    }
    IACFUnknown* Unknown() { return unknown.Itf()->AsUnknown(); }
    Object& unknown;
    Object& calls;
};

} // namespace simhost
