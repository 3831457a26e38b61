#pragma once
// VST 2 opcode numbers that the installed interface header (fst-dev) leaves without a value. They are ABI
// facts: a host sends these numbers whatever a header calls them.
namespace vst2abi {
inline constexpr int effSetBypass = 44; // value 1: the host bypasses the plug-in; 0: it processes again
} // namespace vst2abi
