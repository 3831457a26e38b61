/*
 * Gives tests a host-side X11 window. The constructor installs a handler that ignores X errors,
 * opens the display and maps a black window. The other methods treat the plug-in window as the
 * host window's first child: Press, Drag, Release and Wake send synthetic events straight to it,
 * and Capture reads the host window back as 0xRRGGBB pixels. XErrorLog swaps in a handler that
 * records errors in a mutex-guarded list until it is destroyed, and PaintedWithin polls Capture.
 * Call the query and event methods only when Open() is true.
 */
#include "support/HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace bh::test {

namespace {
// A host answers the X errors of the plug-in windows it holds; the framework leaves that to its host.
int IgnoreError(Display*, XErrorEvent*)
{
    // Returning 0 drops the error instead of passing it to Xlib's default handler, which ends the
    // process.
    return 0;
}

// The mutex guards errors between RecordError and Errors(); replacedHandler is restored by
// ~XErrorLog.
std::mutex errorMutex;
std::vector<std::string> errors;
XErrorHandler replacedHandler = nullptr;

int RecordError(Display*, XErrorEvent* event)
{
    const std::lock_guard<std::mutex> lock(errorMutex);
    // BadAtom errors are left out. Each kept error is stored as "error/request"; for example error
    // 9 from request 4 becomes "9/4".
    if (event->error_code != BadAtom)
        errors.push_back(std::to_string(event->error_code) + "/" + std::to_string(event->request_code));
    return 0;
}
} // namespace

struct HostWindow::Parts {
    // window stays 0 when the display did not open and after Destroy; width and height size the
    // area Capture reads.
    Display* display = nullptr;
    Window window = 0;
    int width = 0, height = 0;
};

HostWindow::HostWindow(int width, int height) : parts(std::make_unique<Parts>())
{
    // Installed before the display opens, so errors from the first requests are ignored as well.
    XSetErrorHandler(&IgnoreError);
    parts->display = XOpenDisplay(nullptr);
    parts->width = width;
    parts->height = height;
    // Without a display, the window is never created and only Open() and the destructor are
    // usable.
    if (parts->display == nullptr)
        return;
    const int screen = DefaultScreen(parts->display);
    // Away from the corner where other tests' windows open, so that none covers it on a shared display.
    parts->window = XCreateSimpleWindow(parts->display, RootWindow(parts->display, screen), 600, 400, unsigned(width),
                                        unsigned(height), 0, BlackPixel(parts->display, screen),
                                        BlackPixel(parts->display, screen));
    XMapWindow(parts->display, parts->window);
    // The sync makes the window exist on the server before the constructor returns, so another
    // client can use Id() at once.
    XSync(parts->display, False);
}

HostWindow::~HostWindow()
{
    if (parts->display == nullptr)
        return;
    // Destroy runs first, and the display then closes whether or not Destroy was already called.
    Destroy();
    XCloseDisplay(parts->display);
}

void HostWindow::Destroy()
{
    if (parts->display == nullptr || parts->window == 0)
        return;
    XDestroyWindow(parts->display, parts->window);
    XSync(parts->display, False);
    // Zeroing the id makes a second Destroy, including the one in the destructor, do nothing.
    parts->window = 0;
}

bool HostWindow::Open() const
{
    return parts->display != nullptr;
}

unsigned long HostWindow::Id() const
{
    return parts->window;
}

unsigned HostWindow::Children() const
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Syncs first, so windows created by requests still in the queue are counted.
    XSync(parts->display, False);
    XQueryTree(parts->display, parts->window, &root, &parent, &children, &count);
    if (children != nullptr)
        XFree(children);
    return count;
}

void HostWindow::Press(int x, int y) const
{
    SendMouse(ButtonPress, x, y);
}

void HostWindow::Drag(int x, int y) const
{
    SendMouse(MotionNotify, x, y);
}

void HostWindow::Release(int x, int y) const
{
    SendMouse(ButtonRelease, x, y);
}

unsigned long HostWindow::PluginWindow() const
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(parts->display, parts->window, &root, &parent, &children, &count);
    // XQueryTree lists children bottom-most first, so this takes the lowest one in the stacking
    // order; the result is 0 when there is no child.
    const Window child = count > 0 ? children[0] : 0;
    if (children != nullptr)
        XFree(children);
    return child;
}

void HostWindow::Wake() const
{
    const Window target = PluginWindow();
    if (target == 0)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = parts->display;
    event.xclient.window = target;
    // With False, XInternAtom creates the atom if it does not exist yet.
    event.xclient.message_type = XInternAtom(parts->display, "BH_HOST_WAKE", False);
    event.xclient.format = 32;
    XSendEvent(parts->display, target, False, 0, &event);
    XSync(parts->display, False);
}

void HostWindow::SendMouse(int type, int x, int y) const
{
    const Window target = PluginWindow();
    if (target == 0)
        return;
    const Window root = DefaultRootWindow(parts->display);
    // Far apart in time, so that no two presses make a double click.
    static Time time = 100000;
    // Shared by every window; X times are in milliseconds, so each event is one second later than
    // the one before.
    time += 1000;
    XEvent event{};
    XButtonEvent& e = event.xbutton;  // shares its layout up to `state` with a motion event
    e.type = type;
    e.display = parts->display;
    e.window = target;
    e.root = root;
    e.time = time;
    e.x = x;
    e.y = y;
    e.same_screen = True;
    // X reports the button state as it was before the event: a drag holds button 1, a press has no
    // button down yet, and a release still has button 1 down.
    if (type == MotionNotify) {
        event.xmotion.state = Button1Mask;
        event.xmotion.is_hint = NotifyNormal;
    } else {
        e.state = type == ButtonRelease ? Button1Mask : 0;
        e.button = Button1;
    }
    // Mask 0: the event goes to the client that made the window, the plug-in.
    XSendEvent(parts->display, target, False, 0, &event);
    XSync(parts->display, False);
}

std::vector<uint32_t> HostWindow::Capture() const
{
    XSync(parts->display, False);
    XImage* image = XGetImage(parts->display, parts->window, 0, 0, unsigned(parts->width), unsigned(parts->height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    // Shifts the mask down to its lowest set bit, then scales the channel to 0..255. For example,
    // mask 0xF800 shifts by 11 to 0x1F, and pixel bits 31 give 31 * 255 / 31 = 255; a zero mask
    // gives 0.
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        return uint32_t(((pixel >> shift) & mask) * 255 / (mask != 0 ? mask : 1));
    };
    std::vector<uint32_t> pixels;
    for (int y = 0; y < parts->height; ++y)
        for (int x = 0; x < parts->width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            // Packs the channels as 0x00RRGGBB, row by row from the top left, giving width *
            // height entries.
            pixels.push_back(channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8
                             | channel(p, image->blue_mask));
        }
    XDestroyImage(image);
    return pixels;
}

XErrorLog::XErrorLog()
{
    const std::lock_guard<std::mutex> lock(errorMutex);
    errors.clear();
    // Clears errors left by any earlier log, then replaces whatever handler is current.
    replacedHandler = XSetErrorHandler(&RecordError);
}

XErrorLog::~XErrorLog()
{
    XSetErrorHandler(replacedHandler);
}

std::vector<std::string> XErrorLog::Errors() const
{
    const std::lock_guard<std::mutex> lock(errorMutex);
    return errors;
}

bool PaintedWithin(const HostWindow& window, std::chrono::milliseconds limit, const std::function<void()>& meanwhile)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // A do-while, so meanwhile and one capture run even with a zero limit.
    do {
        meanwhile();
        const std::vector<uint32_t> pixels = window.Capture();
        // Painted means fewer than half the pixels are exactly black. In a 400x300 window that is
        // under 60000 zero pixels out of 120000; an empty capture never counts.
        if (!pixels.empty() && std::count(pixels.begin(), pixels.end(), 0u) < std::ptrdiff_t(pixels.size() / 2))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

} // namespace bh::test
