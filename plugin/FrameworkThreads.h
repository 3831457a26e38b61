#pragma once
// The end of a process that still has objects of the plug-in: the framework's threads stop before the statics they
// use go, while the framework itself, and those objects, are left to the process's end.
#include <chrono>

namespace bh {

// How long the end of a process waits for a host thread inside a call of the plug-in's, or for the framework's
// message thread to finish its event; a host thread stuck in one of its own callbacks, perhaps waiting for the thread
// that ends the process, is left alone after that.
inline constexpr std::chrono::milliseconds kHostCallWait{1000};

// On the thread that ends the process, once the framework's message thread has stopped or is this one: this
// thread becomes the message thread, editors leave the host's windows, as their windows go with the window system
// (only where an editor was made: there is no desktop to make for it otherwise), and the framework's shutdown
// singletons go, its timer thread with them.
void StopFrameworkThreads(bool editorsMade);

} // namespace bh
