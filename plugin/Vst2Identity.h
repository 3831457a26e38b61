#pragma once
// Included ahead of the framework's VST 2 wrapper only. The VST 2 host must read the version 1.2.0 as the
// decimal digits 120, both as the effect record version and as the vendor version; the framework would hand
// over the hex code 0x10200 for both. Redefining the version code for this one translation unit and asking
// the wrapper to pass it through unchanged is the smallest change that gives the host 120 in both places.
#undef JucePlugin_VersionCode
#define JucePlugin_VersionCode 120
#define JUCE_VST_RETURN_HEX_VERSION_NUMBER_DIRECTLY 1
