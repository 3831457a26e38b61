/*
 * Interface that reads the host transport's tempo, meter, play and loop state, and positions. Each
 * Query method is const, writes through its out pointers, and returns an AAX_Result where zero
 * means success. The ForwardN slots are non-const.
 */
#pragma once
// The host's transport as the library sees it: tempo, meter, play state and positions for the play head.
#include "AAX_Result.h"
#include "HostInterfacePtr.h"

class AAX_ITransport {
public:
    virtual ~AAX_ITransport() = default;
    virtual AAX_Result QueryTempo(double* beatsPerMinute) const = 0;
    virtual AAX_Result QueryMeter(int32_t* numerator, int32_t* denominator) const = 0;
    virtual AAX_Result QueryIsPlaying(bool* playing) const = 0;
    // Tick and sample positions are 64-bit. A 32-bit sample count at 48000 Hz would pass 2^31
    // after about 12.4 hours.
    virtual AAX_Result QueryTickPosition(int64_t* ticks) const = 0;
    virtual AAX_Result QueryLoop(bool* looping, int64_t* loopStartTicks, int64_t* loopEndTicks) const = 0;
    virtual AAX_Result QuerySamplePosition(int64_t* samplePosition) const = 0;
    virtual AAX_Result Forward9(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward10(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward11(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward12(AAX_PassThrough arg) = 0;
    virtual AAX_Result QuerySelectionStart(int64_t* samplePosition) const = 0;
    virtual AAX_Result QueryTimeCode(int32_t* frameRateCode, int32_t* offsetFrames) const = 0;
    virtual AAX_Result Forward15(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward16(AAX_PassThrough arg) = 0;
};
