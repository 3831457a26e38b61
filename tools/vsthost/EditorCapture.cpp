#include "EditorCapture.h"

namespace vsthost {

// The window capture (editor open under Xvfb, screenshot, editor closed) belongs here.
bool captureEditor(VstPlugin&, const std::string&, std::string& error)
{
    error = "this host cannot show the editor yet";
    return false;
}

} // namespace vsthost
