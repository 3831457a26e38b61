#pragma once
// Values of the host's interface that the plug-in's description and its process callback depend on but that no
// part of this library fixes: our choices, kept here once, and followed by the simulated host in the tests.
#include <cstdint>

namespace AAXHost {

// Component property identifiers (all within the range a copied property map carries, 10 to 401).
namespace Property {
constexpr int32_t ManufacturerID = 10;
constexpr int32_t ProductID = 11;
constexpr int32_t PlugInIDNative = 12;
constexpr int32_t PlugInIDAudioSuite = 13;
constexpr int32_t InputStemFormat = 20;
constexpr int32_t OutputStemFormat = 21;
constexpr int32_t CanBypass = 22;
constexpr int32_t MultiMonoSupport = 23;
} // namespace Property

// Stem formats: the format's index (mono 1, stereo 2) in the upper half, its channel count in the lower.
constexpr int32_t StemFormat(int32_t index, int32_t channels) { return (index << 16) | channels; }
constexpr int32_t StemMono = StemFormat(1, 1);
constexpr int32_t StemStereo = StemFormat(2, 2);
constexpr int32_t StemChannels(int32_t format) { return format & 0xFFFF; }
constexpr int32_t StemIndex(int32_t format) { return format >> 16; }

// Kinds of creation procedure an effect descriptor registers.
constexpr int32_t CreateEffectParameters = 0;
constexpr int32_t CreateEffectGUI = 1;

// A host data port kind: the host keeps the last packet sent to the port's field.
constexpr int32_t DataPortUnbuffered = 1;

// Fields of the context block the process callback receives; field i of a block is its i-th pointer. The host
// delivers packet n to field n, so the bypass packet (3) lands in the bypass field.
namespace Field {
constexpr int32_t InputChannels = 0;  // float* const*: one pointer per input channel
constexpr int32_t OutputChannels = 1; // float* const*: one pointer per output channel
constexpr int32_t BlockLength = 2;    // const int32_t*: frames in this block
constexpr int32_t Bypass = 3;         // const int32_t*: the master-bypass packet, 0 or 1
constexpr int32_t Instance = 4;       // private block holding the instance pointer, set through ClearFieldData
constexpr int32_t Prepared = 5;       // private int32 block: 0 until the callback has prepared the processor
// The meter-tap field. A plug-in without meters declares it as a private block the size of a pointer instead:
// a null const float* (no meter values), zeroed through ClearFieldData, which the callback never reads or writes.
constexpr int32_t Meters = 6;
constexpr int32_t Count = 7;
} // namespace Field
constexpr int32_t BypassPacket = Field::Bypass;

// Parameter orientation flag: the control runs the other way round.
constexpr int32_t OrientationInverted = 1;

// View container type whose native handle is a window the editor can be put into; on Linux an X11 window id.
constexpr int32_t ViewNativeWindow = 3;

} // namespace AAXHost
