#pragma once
// The VST 2 plug-in at the end of its process, or of its module: the end takes turns with the host's calls, which
// may still come on other threads. It comes before any static made after the first call goes, waits for the calls
// under way and turns the later ones away; where instances are left, the framework's message and timer threads stop,
// and the instances, with the rest of the framework, are left to the process's end.
#include "plugin/EndGate.h"

namespace bh::Vst2ProcessEnd {

// Every host call but the process and parameter callbacks holds one while it runs; false once the end has begun,
// when the call answers at once and touches nothing of the framework.
EndGate::Pass EnterCall() noexcept;

// Under the plug-in's lifetime lock: an instance was made (the framework is running by then), or closed.
void InstanceMade();
void InstanceClosed();
// An editor was opened, so the framework's desktop exists.
void EditorOpened();

// An instance the host closed after the end had begun: it stays, reachable, to the process's end.
void KeepToTheEnd(const void* instance);

} // namespace bh::Vst2ProcessEnd
