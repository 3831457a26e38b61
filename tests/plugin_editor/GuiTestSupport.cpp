/*
 * Gives the test program one JUCE GUI environment and drives components the way a window system
 * would. A global googletest environment replaces Xlib's error handler and then creates the
 * message manager once, before any test runs. The mouse and wheel helpers push events into a
 * component's peer with a shared, rising timestamp, so the component must first be put on the
 * desktop by OnDesktop. The message pump runs JUCE's one-message step until a condition holds or a
 * deadline passes. The image helpers paint components into software images, cut and compare
 * frames, decode embedded PNGs and run the external host to capture the editor window.
 */
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

namespace juce {
// JUCE's own one-message step of the event loop (declared in its Linux messaging code).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace bh::test {
namespace {

// Xvfb runs without a window manager, so atoms such as WM_STATE do not exist and JUCE's window code
// makes requests the server rejects. JUCE installs its forgiving X error handler only in stand-alone
// applications; Xlib's default handler would end the test program. A plug-in host does the same.
void ignoreXErrors()
{
    using Handler = int (*)(void*, void*);
    // Loads libX11 at run time, so the test program needs no link to it. If the library cannot be
    // loaded, Xlib's default handler stays in place.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
    if (x11 == nullptr)
        return;
    // The handler's arguments are typed as void* and it returns 0 for every error, so each
    // rejected request is ignored.
    if (auto* setHandler = reinterpret_cast<Handler (*)(Handler)>(dlsym(x11, "XSetErrorHandler")))
        setHandler([](void*, void*) { return 0; });
}

// One message manager for the whole program, on the thread that runs the tests.
class JuceEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The handler is replaced before JUCE starts making X requests, so none of them reaches
        // the default handler.
        ignoreXErrors();
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

// Registered by a namespace-scope initialiser, so the environment exists before the tests run.
// googletest takes ownership of the object.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment);

// The timestamp, in milliseconds, shared by every synthetic event. Each event moves it forward, so
// events never arrive out of order.
juce::int64 eventTime = 1000;

// Throws instead of returning null, so calling a mouse helper on a component not on the desktop
// fails with a message.
juce::ComponentPeer& peerOf(juce::Component& window)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        throw std::runtime_error("component is not on the desktop");
    return *peer;
}

void send(juce::Component& window, juce::Point<int> where, juce::ModifierKeys mods)
{
    eventTime += 50;
    peerOf(window).handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, where.toFloat(), mods,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, eventTime);
}

} // namespace

bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!done()) {
        // After the deadline, done is checked once more, so a condition met at the last moment
        // still counts as success.
        if (juce::Time::getMillisecondCounter() >= end)
            return done();
        // When the queue is empty, sleeps 1 ms instead of spinning.
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

void pumpMessagesFor(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    // The timeout is one second longer than the wait, so the clock condition, not the timeout,
    // ends the loop.
    pumpMessagesUntil([end] { return juce::Time::getMillisecondCounter() >= end; }, milliseconds + 1000);
}

void mousePress(juce::Component& window, juce::Point<int> where)
{
    // A buttonless move comes first, so the component sees the pointer arrive at the spot before
    // the button goes down there.
    send(window, where, {});
    send(window, where, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
}

void mouseMove(juce::Component& window, juce::Point<int> where, bool buttonDown)
{
    send(window, where, buttonDown ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys());
}

void mouseRelease(juce::Component& window, juce::Point<int> where)
{
    send(window, where, {});
}

void click(juce::Component& window, juce::Point<int> where)
{
    mousePress(window, where);
    mouseRelease(window, where);
    // Away from the last click, so that the next click is not taken for a double-click.
    eventTime += 2000;
}

// Events run at steps of 50 ms: move, down, up, down, up. The second press comes 100 ms after the
// first release, close enough to be counted as the second click.
void doubleClick(juce::Component& window, juce::Point<int> where)
{
    mousePress(window, where);
    mouseRelease(window, where);
    send(window, where, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    send(window, where, {});
    eventTime += 2000;
}

void wheel(juce::Component& window, juce::Point<int> where, float deltaY)
{
    // Moves the pointer to the spot first, so the wheel event goes to the component under it.
    send(window, where, {});
    juce::MouseWheelDetails details{};
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    // The timestamp is advanced here because handleMouseWheel is called directly, not through
    // send.
    eventTime += 50;
    peerOf(window).handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, where.toFloat(), eventTime,
                                    details);
}

OnDesktop::OnDesktop(juce::Component& c) : component(&c)
{
    c.setVisible(true);
    // Style flags of 0 give a plain window. The 20 ms pump then lets the new peer handle its first
    // messages before input is sent.
    c.addToDesktop(0);
    pumpMessagesFor(20);
}

OnDesktop::~OnDesktop()
{
    // The SafePointer is null if the component was deleted first. In that case there is nothing to
    // remove.
    if (component != nullptr)
        component->removeFromDesktop();
}

juce::Image snapshot(juce::Component& c)
{
    // A software image cleared to transparent, so pixels can be read back directly. Anything the
    // component leaves unpainted stays at alpha 0.
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
    return image;
}

juce::Image crop(const juce::Image& image, juce::Rectangle<int> area)
{
    // The clipped image shares pixels with its source. The copy is an independent image of exactly
    // the area's size.
    return image.getClippedImage(area).createCopy();
}

juce::Image decode(const char* bytes, int size)
{
    // The stream reads the bytes in place without copying them.
    juce::MemoryInputStream in(bytes, (size_t) size, false);
    return juce::PNGImageFormat().decodeImage(in);
}

int countDifferentPixels(const juce::Image& a, const juce::Image& b)
{
    // When the sizes differ, the result is the pixel count of the larger image, for example 5040
    // for 70 × 72 against 47 × 47. This is nonzero unless both images are empty.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return std::max(a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight());
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt(x, y).getARGB() != b.getPixelAt(x, y).getARGB() ? 1 : 0;
    return count;
}

int countPixelsApart(const juce::Image& a, const juce::Image& b, int tolerance)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return std::max(a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight());
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            // Alpha is not compared; only red, green and blue are.
            count += (std::abs(p.getRed() - q.getRed()) > tolerance || std::abs(p.getGreen() - q.getGreen()) > tolerance
                      || std::abs(p.getBlue() - q.getBlue()) > tolerance) ? 1 : 0;
        }
    return count;
}

juce::Image vst2EditorScreenshot(const char* hostPath, const char* pluginPath, const juce::File& png)
{
    png.getParentDirectory().createDirectory();
    // Deletes any earlier capture, so an old file cannot be read back when the host writes
    // nothing.
    png.deleteFile();
    const juce::String command = juce::String(hostPath).quoted() + " " + juce::String(pluginPath).quoted() + " "
        + screenshotSettings + " --screenshot " + png.getFullPathName().quoted();
    const int status = std::system(command.toRawUTF8());
    EXPECT_EQ(status, 0) << command;
    juce::FileInputStream in(png);
    // A failed command or an unreadable file gives an invalid image. The test has already been
    // failed by the check above.
    if (status != 0 || !in.openedOk())
        return {};
    return juce::PNGImageFormat().decodeImage(in);
}

} // namespace bh::test
