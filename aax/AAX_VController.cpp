/*
 * Forwards each plug-in call on the host's controller to one of up to three host interfaces, all
 * queried from one host object in the constructor. Every method is a single HostForwarder call
 * that names an interface, a fixed slot number and the result to give when that interface is
 * absent. Slots 3 to 19 go to the first interface with kNullObject. Slots 20 to 23 go to the
 * second and slots 24 and 25 to the third, both with kNotImplemented. A host that answers only the
 * first interface therefore still serves every first-version call.
 */
#include "AAX_VController.h"

#include "HostForwarder.h"

using namespace AAXResult;

AAX_VController::AAX_VController(IACFUnknown* host)
{
    // With no host all three pointers stay empty, so every method answers with its fallback
    // result.
    if (host == nullptr)
        return;
    // Results are ignored: an interface the host does not answer stays absent.
    HostQueryInterface(host, IID_HostController, mFirst.Receive());
    HostQueryInterface(host, IID_HostControllerV2, mSecond.Receive());
    HostQueryInterface(host, IID_HostControllerV3, mThird.Receive());
}

AAX_Result AAX_VController::Forward3(AAX_PassThrough arg)
{
    // Each method writes its slot out, so declaration order does not decide which host method
    // runs; Forward20 sits between SendPacket and Forward13 yet uses slot 20.
    return HostForwarder(mFirst, 3, kNullObject, arg);
}

AAX_Result AAX_VController::QuerySampleRate(float* rate)
{
    return HostForwarder(mFirst, 4, kNullObject, rate);
}

AAX_Result AAX_VController::QueryInputStemFormat(int32_t* format)
{
    return HostForwarder(mFirst, 5, kNullObject, format);
}

AAX_Result AAX_VController::QueryOutputStemFormat(int32_t* format)
{
    return HostForwarder(mFirst, 6, kNullObject, format);
}

AAX_Result AAX_VController::Forward7(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 7, kNullObject, arg);
}

AAX_Result AAX_VController::Forward8(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 8, kNullObject, arg);
}

AAX_Result AAX_VController::Forward9(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 9, kNullObject, arg);
}

AAX_Result AAX_VController::ReportSignalLatency(int32_t samples)
{
    return HostForwarder(mFirst, 10, kNullObject, samples);
}

AAX_Result AAX_VController::Forward11(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 11, kNullObject, arg);
}

AAX_Result AAX_VController::SendPacket(uint32_t packetId, const void* data, uint32_t sizeInBytes)
{
    // The packet id, data pointer and size all go to the host in one call, in this order.
    return HostForwarder(mFirst, 12, kNullObject, packetId, data, sizeInBytes);
}

AAX_Result AAX_VController::Forward20(AAX_PassThrough arg)
{
    return HostForwarder(mSecond, 20, kNotImplemented, arg);
}

AAX_Result AAX_VController::Forward13(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 13, kNullObject, arg);
}

AAX_Result AAX_VController::Forward14(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 14, kNullObject, arg);
}

AAX_Result AAX_VController::Forward15(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 15, kNullObject, arg);
}

AAX_Result AAX_VController::Forward18(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 18, kNullObject, arg);
}

AAX_Result AAX_VController::Forward16(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 16, kNullObject, arg);
}

AAX_Result AAX_VController::Forward17(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 17, kNullObject, arg);
}

AAX_Result AAX_VController::Forward19(AAX_PassThrough arg)
{
    return HostForwarder(mFirst, 19, kNullObject, arg);
}

AAX_Result AAX_VController::Forward21(AAX_PassThrough arg)
{
    return HostForwarder(mSecond, 21, kNotImplemented, arg);
}

AAX_Result AAX_VController::Forward22(void** out, AAX_PassThrough arg)
{
    // Without the second interface the output is cleared before returning, so a caller never reads
    // an earlier value left in *out; a null out is tolerated.
    if (!mSecond) {
        if (out != nullptr)
            *out = nullptr;
        return kNotImplemented;
    }
    return HostForwarder(mSecond, 22, kNotImplemented, out, arg);
}

AAX_Result AAX_VController::Forward23(AAX_PassThrough arg)
{
    return HostForwarder(mSecond, 23, kNotImplemented, arg);
}

AAX_Result AAX_VController::Forward24(AAX_PassThrough arg)
{
    return HostForwarder(mThird, 24, kNotImplemented, arg);
}

AAX_Result AAX_VController::Forward25(AAX_PassThrough arg)
{
    return HostForwarder(mThird, 25, kNotImplemented, arg);
}
