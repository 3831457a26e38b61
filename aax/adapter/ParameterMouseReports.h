#pragma once
// Tells the host's view container of every mouse press, drag and release on an editor control bound to a
// parameter, with that parameter's identifier and the modifier flags the container answers.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class AAX_IViewContainer;

namespace bh {
class Editor;
}

namespace bh::aax {

class ParameterMouseReports {
public:
    // `container` answers the view container assigned at the time of an event, or null when there is none. The
    // editor must outlive this object.
    ParameterMouseReports(Editor& editor, std::function<AAX_IViewContainer*()> container);
    ~ParameterMouseReports();
    ParameterMouseReports(const ParameterMouseReports&) = delete;
    ParameterMouseReports& operator=(const ParameterMouseReports&) = delete;

private:
    class ControlListener;
    std::function<AAX_IViewContainer*()> container;
    std::vector<std::unique_ptr<ControlListener>> listeners;
};

} // namespace bh::aax
