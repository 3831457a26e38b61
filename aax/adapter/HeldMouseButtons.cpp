#include "HeldMouseButtons.h"

namespace bh::aax {

void ReleaseMouseButtonsHeldOn(juce::Component& component)
{
    // A copy: the release may run code (the host's, through the reports) that adds sources.
    const juce::Array<juce::MouseInputSource> sources = juce::Desktop::getInstance().getMouseSources();
    // The host may close the view, or delete the editor, while it hears of a release.
    const juce::Component::SafePointer<juce::Component> alive(&component);
    for (const juce::MouseInputSource& source : sources) {
        juce::ComponentPeer* peer = alive != nullptr ? component.getPeer() : nullptr;
        if (peer == nullptr)
            return;
        juce::Component* under = source.getComponentUnderMouse();
        if (!source.isDragging() || under == nullptr || (under != &component && !component.isParentOf(under)))
            continue;
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
        peer->handleMouseEvent(source.getType(), peer->globalToLocal(source.getScreenPosition()),
                               juce::ModifierKeys::currentModifiers, source.getCurrentPressure(),
                               source.getCurrentOrientation(), juce::Time::currentTimeMillis(), {}, source.getIndex());
    }
}

} // namespace bh::aax
