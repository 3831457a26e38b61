/*
 * Declares the transport wrapper, whose const queries and non-const forwards share two host
 * pointers filled once by the constructor.
 */
#pragma once
// Wraps the host's transport, in its two versions, obtained by QueryInterface.
#include "AAX_ITransport.h"

// Passed to QueryInterface on the host object; each version is asked for independently.
constexpr ACFUID IID_HostTransport = ACFUIDFromText("{5CEE4EF4-6337-4359-B63B-FE58DC36543A}");
constexpr ACFUID IID_HostTransportV2 = ACFUIDFromText("{203CBD9F-982C-4FE6-A827-07480257AEC3}");

class AAX_VTransport final : public AAX_ITransport {
public:
    explicit AAX_VTransport(IACFUnknown* host);

    AAX_Result QueryTempo(double* beatsPerMinute) const override;
    AAX_Result QueryMeter(int32_t* numerator, int32_t* denominator) const override;
    AAX_Result QueryIsPlaying(bool* playing) const override;
    AAX_Result QueryTickPosition(int64_t* ticks) const override;
    AAX_Result QueryLoop(bool* looping, int64_t* loopStartTicks, int64_t* loopEndTicks) const override;
    AAX_Result QuerySamplePosition(int64_t* samplePosition) const override;
    AAX_Result Forward9(AAX_PassThrough arg) override;
    AAX_Result Forward10(AAX_PassThrough arg) override;
    AAX_Result Forward11(AAX_PassThrough arg) override;
    AAX_Result Forward12(AAX_PassThrough arg) override;
    AAX_Result QuerySelectionStart(int64_t* samplePosition) const override;
    AAX_Result QueryTimeCode(int32_t* frameRateCode, int32_t* offsetFrames) const override;
    AAX_Result Forward15(AAX_PassThrough arg) override;
    AAX_Result Forward16(AAX_PassThrough arg) override;

private:
    // The first version, serving slots 3 to 12.
    HostInterfacePtr mFirst;
    // The second version, serving slots 13 to 16; it may be empty while the first is set.
    HostInterfacePtr mSecond;
};
