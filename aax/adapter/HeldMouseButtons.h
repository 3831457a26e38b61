#pragma once
// Ends the mouse gestures held on a component that is about to leave the desktop: without its window the
// framework would never see those buttons go up, and would take the next press anywhere for a drag.
#include <juce_gui_basics/juce_gui_basics.h>

namespace bh::aax {

// On the message thread. The component gets the release (and reports it) as if the user had let go.
void ReleaseMouseButtonsHeldOn(juce::Component& component);

} // namespace bh::aax
