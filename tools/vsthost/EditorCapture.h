#pragma once
// Opens the plug-in's editor on an X display and saves a picture of it.
#include "VstPlugin.h"

#include <string>

namespace vsthost {

// Returns false with a message in error when the picture could not be taken.
bool captureEditor(VstPlugin& plugin, const std::string& pngPath, std::string& error);

} // namespace vsthost
