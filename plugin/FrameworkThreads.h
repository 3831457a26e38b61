#pragma once
// The end of a process that still has objects of the plug-in: the framework's threads stop before the statics they
// use go, while the framework itself, and those objects, are left to the process's end.
namespace bh {

// On the thread that ends the process, once the framework's message thread has stopped or is this one: this
// thread becomes the message thread, editors leave the host's windows, as their windows go with the window system
// (only where an editor was made: there is no desktop to make for it otherwise), and the framework's shutdown
// singletons go, its timer thread with them.
void StopFrameworkThreads(bool editorsMade);

} // namespace bh
