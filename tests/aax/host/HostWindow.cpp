/*
 * Opens the default X display, creates and maps a black top-level window of the given size, and
 * destroys both in the destructor when the display opened. Children and Capture use the display
 * without checking it, so call them only when Open is true. Capture reads the window's image and
 * converts each pixel to 0xRRGGBB.
 */
#include "HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace simhost {

namespace {
// A host answers the X errors of the plug-in windows it holds; the framework leaves that to its host.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

struct HostWindow::Parts {
    Display* display = nullptr;
    Window window = 0;
    int width = 0, height = 0;
};

HostWindow::HostWindow(int width, int height) : parts(std::make_unique<Parts>())
{
    // Installed before the display opens and for the whole process, so errors raised during setup
    // are covered too.
    XSetErrorHandler(&IgnoreError);
    parts->display = XOpenDisplay(nullptr);
    parts->width = width;
    parts->height = height;
    // On failure the width and height are still stored and the window stays 0, and Open reports
    // false.
    if (parts->display == nullptr)
        return;
    const int screen = DefaultScreen(parts->display);
    // Away from the corner where other tests' windows open, so that none covers it on a shared display.
    parts->window = XCreateSimpleWindow(parts->display, RootWindow(parts->display, screen), 600, 400, unsigned(width),
                                        unsigned(height), 0, BlackPixel(parts->display, screen),
                                        BlackPixel(parts->display, screen));
    XMapWindow(parts->display, parts->window);
    // XSync waits until the server has processed the create and map requests, so the window exists
    // before Id is handed out.
    XSync(parts->display, False);
}

HostWindow::~HostWindow()
{
    if (parts->display == nullptr)
        return;
    XDestroyWindow(parts->display, parts->window);
    XCloseDisplay(parts->display);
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
    // Flushes this connection's own pending requests first so the tree reflects them.
    XSync(parts->display, False);
    XQueryTree(parts->display, parts->window, &root, &parent, &children, &count);
    if (children != nullptr)
        XFree(children);
    return count;
}

std::vector<uint32_t> HostWindow::Capture() const
{
    XSync(parts->display, False);
    XImage* image = XGetImage(parts->display, parts->window, 0, 0, unsigned(parts->width), unsigned(parts->height),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    // Shifts the mask down to its lowest set bit and scales the field to 0..255: mask 0xF800
    // shifts by 11 to 0x1F, and a field of 31 gives 31 * 255 / 31 = 255. A zero mask gives 0.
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
            pixels.push_back(channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8
                             | channel(p, image->blue_mask));
        }
    XDestroyImage(image);
    return pixels;
}

} // namespace simhost
