#pragma once
// The VST 2 plug-in at the end of a process that still has instances of it (a host quitting without closing
// them, its threads perhaps still inside): the framework's message and timer threads stop before the statics
// they use go, and the instances, with the rest of the framework, are left to the process's end.
namespace bh::Vst2ProcessEnd {

// Under the plug-in's lifetime lock: an instance was made (the framework is running by then), or closed.
void InstanceMade();
void InstanceClosed();
// An editor was opened, so the framework's desktop exists.
void EditorOpened();

} // namespace bh::Vst2ProcessEnd
