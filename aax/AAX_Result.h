#pragma once
// Result codes of the AAX library: 32-bit signed on every interface, 0 meaning success.
#include <cstdint>

using AAX_Result = int32_t;

namespace AAXResult {
constexpr AAX_Result kSuccess = 0;
constexpr AAX_Result kChunkWriteFailed = -333;
constexpr AAX_Result kUnknownParameter = -20001;   // identifier not registered, or index out of range
constexpr AAX_Result kBadText = -20002;            // null text, or text a parameter cannot parse or format
constexpr AAX_Result kNullObject = -20004;         // null object or argument, or the basic host interface absent
constexpr AAX_Result kBadChunkIndex = -20006;
constexpr AAX_Result kBadChunkId = -20007;
constexpr AAX_Result kBadChunkSize = -20008;
constexpr AAX_Result kNotImplemented = -20009;     // also: a later version of a host interface is absent
constexpr AAX_Result kGUIWithoutHost = -20011;
constexpr AAX_Result kTooManySteps = -20033;
constexpr AAX_Result kNoInterface = int32_t(0x80000004u);       // QueryInterface: identifier not answered
constexpr AAX_Result kNullHostInterface = int32_t(0x80000005u); // thrown, never returned
constexpr AAX_Result kUnexpected = int32_t(0x8000FFFFu);        // an exception reached an entry point
} // namespace AAXResult
