#pragma once
// Included ahead of the framework's VST 2 wrapper only. The host must enter through Vst2FrontDispatcher,
// so the wrapper's two entry points step aside: VSTPluginMain gets another symbol name, and "main", whose
// name the wrapper fixes with an asm label, becomes weak so that the front's strong "main" wins the link.
#pragma redefine_extname VSTPluginMain bh_framework_VSTPluginMain
#pragma weak main_plugin
