// Helpers for tests that run real JUCE components: the message manager for the whole test program,
// a message pump, mouse input through a component's window, and frames cut from embedded strips.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace bh::test {

// Dispatches messages until `done` holds or `timeoutMs` passes; returns the last value of `done`.
bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs = 2000);
void pumpMessagesFor(int milliseconds);

// Mouse input as the window system would deliver it: through the component's window, in its coordinates.
// The component must be on the desktop (see OnDesktop).
void mousePress(juce::Component& window, juce::Point<int> where);
void mouseMove(juce::Component& window, juce::Point<int> where, bool buttonDown);
void mouseRelease(juce::Component& window, juce::Point<int> where);
void click(juce::Component& window, juce::Point<int> where);
void doubleClick(juce::Component& window, juce::Point<int> where);
void wheel(juce::Component& window, juce::Point<int> where, float deltaY);

// Puts a component in a window of its own for the life of the object (or of the component).
class OnDesktop {
public:
    explicit OnDesktop(juce::Component& c);
    ~OnDesktop();

private:
    juce::Component::SafePointer<juce::Component> component;
};

// The component as it draws itself on a transparent image of its own size.
juce::Image snapshot(juce::Component& c);
// A rectangle of an image, copied so that it compares pixel by pixel.
juce::Image crop(const juce::Image& image, juce::Rectangle<int> area);
juce::Image decode(const char* bytes, int size);
// Number of pixels whose ARGB values differ.
int countDifferentPixels(const juce::Image& a, const juce::Image& b);
// Number of pixels whose red, green or blue differs by more than `tolerance` (a host window's pixels pass
// through the X server's colour depth).
int countPixelsApart(const juce::Image& a, const juce::Image& b, int tolerance);

// The command-line host's "--set" arguments behind the editor screenshots: knobs off their defaults, foot
// switch off, stereo, high quality, input level 6.5.
inline constexpr const char* screenshotSettings =
    "--set stomp1_drive=40 --set stomp1_tone=10 --set stomp1_level=64 --set stomp1_on=Off"
    " --set stereo_proc=Stereo --set ovrsampling_type=1 --set global_in_level=6.5";
// The editor as the command-line host shows the VST 2 plug-in with screenshotSettings, kept in `png`;
// an invalid image when the host fails (the test also fails then).
juce::Image vst2EditorScreenshot(const char* hostPath, const char* pluginPath, const juce::File& png);

} // namespace bh::test
