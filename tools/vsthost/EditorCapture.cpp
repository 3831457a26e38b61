// The editor through the VST 2 interface, as a Linux host shows it: a top-level X window handed to the
// plug-in with effEditOpen, idle calls while it draws, then the window's pixels written as a PNG.
#include "EditorCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace vsthost {
namespace {

// Xvfb runs without a window manager, so the atoms window managers create (WM_STATE and the like) do not
// exist and the plug-in's window code makes requests the server refuses; Xlib's default handler would
// end the process over such harmless errors.
int ignoreError(Display*, XErrorEvent*) { return 0; }

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
              std::string& error)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "cannot encode " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, (png_uint_32) width, (png_uint_32) height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgba.data() + (size_t) y * (size_t) width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Lets the plug-in run its event loop on this thread for a while (JUCE's wrapper drives its message
// queue from effEditIdle) and drains the events of our own window.
void idle(VstPlugin& plugin, Display* display, std::chrono::milliseconds howLong)
{
    const auto end = std::chrono::steady_clock::now() + howLong;
    while (std::chrono::steady_clock::now() < end) {
        plugin.dispatch(effEditIdle);
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

bool captureEditor(VstPlugin& plugin, const std::string& pngPath, std::string& error)
{
    if ((plugin.effect().flags & effFlagsHasEditor) == 0) {
        error = "the plug-in has no editor";
        return false;
    }
    XInitThreads();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        error = "no X display to open the editor on (run under Xvfb, e.g. tools/with-display.sh)";
        return false;
    }
    XSetErrorHandler(ignoreError);

    ERect* rect = nullptr;
    plugin.dispatch(effEditGetRect, 0, 0, &rect);
    const int width = rect != nullptr ? rect->right - rect->left : 0;
    const int height = rect != nullptr ? rect->bottom - rect->top : 0;
    if (width <= 0 || height <= 0) {
        XCloseDisplay(display);
        error = "the plug-in reported no editor size";
        return false;
    }

    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, (unsigned) width,
                                              (unsigned) height, 0, BlackPixel(display, screen),
                                              BlackPixel(display, screen));
    XStoreName(display, window, "Brine Hammer");
    XSelectInput(display, window, ExposureMask | StructureNotifyMask);
    XMapWindow(display, window);
    XSync(display, False);

    plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window));
    idle(plugin, display, std::chrono::milliseconds(1500));
    XSync(display, False);

    bool written = false;
    if (XImage* image = XGetImage(display, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap)) {
        std::vector<unsigned char> rgba((size_t) width * (size_t) height * 4);
        const auto channel = [](unsigned long pixel, unsigned long mask) {
            int shift = 0;
            while (mask != 0 && (mask & 1) == 0) {
                mask >>= 1;
                ++shift;
            }
            return (unsigned char) (((pixel >> shift) & mask) * 255 / (mask != 0 ? mask : 1));
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                unsigned char* out = &rgba[((size_t) y * (size_t) width + (size_t) x) * 4];
                out[0] = channel(pixel, image->red_mask);
                out[1] = channel(pixel, image->green_mask);
                out[2] = channel(pixel, image->blue_mask);
                out[3] = 255;
            }
        XDestroyImage(image);
        written = writePng(pngPath, width, height, rgba, error);
    } else {
        error = "cannot read the editor window's pixels";
    }

    plugin.dispatch(effEditClose);
    idle(plugin, display, std::chrono::milliseconds(100));
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return written;
}

} // namespace vsthost
