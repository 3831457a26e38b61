/*
 * Reads the host's transport state through two interface versions queried from one host object.
 * Slots 3 to 12 go to the first version, with kNullObject when it is absent. Slots 13 to 16 go to
 * the second, with kNotImplemented. A host with only the first version therefore still reports
 * tempo, meter and positions.
 */
#include "AAX_VTransport.h"

#include "HostForwarder.h"

using namespace AAXResult;

AAX_VTransport::AAX_VTransport(IACFUnknown* host)
{
    // With no host both pointers stay empty and every call gives its fallback.
    if (host == nullptr)
        return;
    HostQueryInterface(host, IID_HostTransport, mFirst.Receive());
    HostQueryInterface(host, IID_HostTransportV2, mSecond.Receive());
}

AAX_Result AAX_VTransport::QueryTempo(double* beatsPerMinute) const
{
    return HostForwarder(mFirst, 3, kNullObject, beatsPerMinute);
}

AAX_Result AAX_VTransport::QueryMeter(int32_t* numerator, int32_t* denominator) const
{
    return HostForwarder(mFirst, 4, kNullObject, numerator, denominator);
}

AAX_Result AAX_VTransport::QueryIsPlaying(bool* playing) const
{
    return HostForwarder(mFirst, 5, kNullObject, playing);
}

AAX_Result AAX_VTransport::QueryTickPosition(int64_t* ticks) const
{
    return HostForwarder(mFirst, 6, kNullObject, ticks);
}

AAX_Result AAX_VTransport::QueryLoop(bool* looping, int64_t* loopStartTicks, int64_t* loopEndTicks) const
{
    // One call asks for all three loop outputs together.
    return HostForwarder(mFirst, 7, kNullObject, looping, loopStartTicks, loopEndTicks);
}

AAX_Result AAX_VTransport::QuerySamplePosition(int64_t* samplePosition) const
{
    return HostForwarder(mFirst, 8, kNullObject, samplePosition);
}

AAX_Result AAX_VTransport::Forward9(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 9, kNullObject, arg);
}

AAX_Result AAX_VTransport::Forward10(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 10, kNullObject, arg);
}

AAX_Result AAX_VTransport::Forward11(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 11, kNullObject, arg);
}

AAX_Result AAX_VTransport::Forward12(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 12, kNullObject, arg);
}

AAX_Result AAX_VTransport::QuerySelectionStart(int64_t* samplePosition) const
{
    // Unlike QuerySamplePosition, this comes from the second version, so it can answer
    // kNotImplemented while the sample position still works.
    return HostForwarder(mSecond, 13, kNotImplemented, samplePosition);
}

AAX_Result AAX_VTransport::QueryTimeCode(int32_t* frameRateCode, int32_t* offsetFrames) const
{
    return HostForwarder(mSecond, 14, kNotImplemented, frameRateCode, offsetFrames);
}

AAX_Result AAX_VTransport::Forward15(AAX_PassThrough arg)
{
    return HostForwarder(mSecond, 15, kNotImplemented, arg);
}

AAX_Result AAX_VTransport::Forward16(AAX_PassThrough arg)
{
    return HostForwarder(mSecond, 16, kNotImplemented, arg);
}
