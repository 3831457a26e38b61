#pragma once
// A host's top-level X window for an editor: created mapped, its children counted, its pixels read, mouse input
// sent to the plug-in's window in it, and destroyed when the host chooses.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bh::test {

class HostWindow {
public:
    HostWindow(int width, int height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    bool Open() const;
    unsigned long Id() const;
    unsigned Children() const;
    // Destroys the window now, whatever the plug-in still has in it.
    void Destroy();
    // Mouse input with the first button, as the X server delivers it to the window's first child (the plug-in's),
    // in that child's coordinates.
    void Press(int x, int y) const;
    void Drag(int x, int y) const;
    void Release(int x, int y) const;
    // Sends the plug-in's window a message no toolkit acts on, as a live display's traffic would: an event loop
    // that waits on its connection's socket sleeps through events a round trip of its own has already read.
    void Wake() const;
    // 0xRRGGBB per pixel, row by row; empty when the pixels cannot be read.
    std::vector<uint32_t> Capture() const;

private:
    unsigned long PluginWindow() const;
    void SendMouse(int type, int x, int y) const;
    struct Parts;
    std::unique_ptr<Parts> parts;
};

// Records every X error of the process while it lives (Xlib keeps one handler for all connections, the
// plug-in's too); the handler it replaced comes back afterwards.
class XErrorLog {
public:
    XErrorLog();
    ~XErrorLog();
    XErrorLog(const XErrorLog&) = delete;
    XErrorLog& operator=(const XErrorLog&) = delete;

    // "error code/request code" per error, in order, but for BadAtom: on a display without a window manager the
    // framework's requests on the manager's atoms draw it whatever the host and the plug-in do.
    std::vector<std::string> Errors() const;
};

// Whether the editor has painted over the window's black within `limit`: most of its pixels are not black.
// `meanwhile` runs before each look, for a host that drives the plug-in's event loop itself.
bool PaintedWithin(const HostWindow& window, std::chrono::milliseconds limit,
                   const std::function<void()>& meanwhile = [] {});

} // namespace bh::test
