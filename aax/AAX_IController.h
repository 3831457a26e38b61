/*
 * Abstract interface through which one effect instance talks to its host controller: it reads the
 * sample rate and the input and output stem formats, reports latency and sends packets. Every
 * method returns an AAX_Result, where zero means success, and each query writes its answer through
 * the pointer it is given.
 */
#pragma once
// The host's controller of one plug-in instance as the library sees it: sample rate, stem formats, latency,
// packets.
#include "AAX_Result.h"
#include "HostInterfacePtr.h"

class AAX_IController {
public:
    virtual ~AAX_IController() = default;
    virtual AAX_Result Forward3(AAX_PassThrough arg) = 0;
    virtual AAX_Result QuerySampleRate(float* rate) = 0;
    virtual AAX_Result QueryInputStemFormat(int32_t* format) = 0;
    virtual AAX_Result QueryOutputStemFormat(int32_t* format) = 0;
    virtual AAX_Result Forward7(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward8(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward9(AAX_PassThrough arg) = 0;
    // The latency is a count of samples, not a time; for example, 2 ms at a QuerySampleRate of
    // 48000 Hz is reported as 96.
    virtual AAX_Result ReportSignalLatency(int32_t samples) = 0;
    virtual AAX_Result Forward11(AAX_PassThrough arg) = 0;
    // The host reads sizeInBytes bytes starting at data and tags them with packetId.
    virtual AAX_Result SendPacket(uint32_t packetId, const void* data, uint32_t sizeInBytes) = 0;
    virtual AAX_Result Forward20(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward13(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward14(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward15(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward18(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward16(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward17(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward19(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward21(AAX_PassThrough arg) = 0;
    // Unlike the other ForwardN slots, this one also returns a pointer through out.
    virtual AAX_Result Forward22(void** out, AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward23(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward24(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward25(AAX_PassThrough arg) = 0;
};
