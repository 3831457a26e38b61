/*
 * Runs the process-end shutdown steps in the order the header describes.
 */
#include "plugin/FrameworkThreads.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace bh {

void StopFrameworkThreads(bool editorsMade)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    if (editorsMade) {
        auto& desktop = juce::Desktop::getInstance();
        // Counts down because each removal takes a component out of the desktop's list and shifts
        // the later indices.
        for (int i = desktop.getNumComponents(); --i >= 0;)
            desktop.getComponent(i)->removeFromDesktop();
    }
    juce::DeletedAtShutdown::deleteAll();
}

} // namespace bh
