/*
 * Declares a controller wrapper whose three pointers hold the host's first, second and third
 * controller versions. The constructor fills each pointer, or leaves it empty, independently of
 * the others. Each method routes to the pointer of the version that introduced it, so a missing
 * later version disables only its own calls.
 */
#pragma once
// Wraps the host's controller of one plug-in instance, in its three versions, obtained by QueryInterface.
#include "AAX_IController.h"

constexpr ACFUID IID_HostController = ACFUIDFromText("{9D5E3E3D-52DC-5EFB-2018-DE1DE2E63F4E}");
constexpr ACFUID IID_HostControllerV2 = ACFUIDFromText("{4C59AA0E-D7C0-4205-8B6C-32468D42D202}");
constexpr ACFUID IID_HostControllerV3 = ACFUIDFromText("{DD6F168C-DA86-44F8-B864-D6CD221926E7}");

// Every interface method is overridden with a direct forward, and the class holds no state besides
// the three host pointers.
class AAX_VController final : public AAX_IController {
public:
    explicit AAX_VController(IACFUnknown* host);

    AAX_Result Forward3(AAX_PassThrough arg) override;
    AAX_Result QuerySampleRate(float* rate) override;
    AAX_Result QueryInputStemFormat(int32_t* format) override;
    AAX_Result QueryOutputStemFormat(int32_t* format) override;
    AAX_Result Forward7(AAX_PassThrough arg) override;
    AAX_Result Forward8(AAX_PassThrough arg) override;
    AAX_Result Forward9(AAX_PassThrough arg) override;
    AAX_Result ReportSignalLatency(int32_t samples) override;
    AAX_Result Forward11(AAX_PassThrough arg) override;
    AAX_Result SendPacket(uint32_t packetId, const void* data, uint32_t sizeInBytes) override;
    AAX_Result Forward20(AAX_PassThrough arg) override;
    AAX_Result Forward13(AAX_PassThrough arg) override;
    AAX_Result Forward14(AAX_PassThrough arg) override;
    AAX_Result Forward15(AAX_PassThrough arg) override;
    AAX_Result Forward18(AAX_PassThrough arg) override;
    AAX_Result Forward16(AAX_PassThrough arg) override;
    AAX_Result Forward17(AAX_PassThrough arg) override;
    AAX_Result Forward19(AAX_PassThrough arg) override;
    AAX_Result Forward21(AAX_PassThrough arg) override;
    AAX_Result Forward22(void** out, AAX_PassThrough arg) override;
    AAX_Result Forward23(AAX_PassThrough arg) override;
    AAX_Result Forward24(AAX_PassThrough arg) override;
    AAX_Result Forward25(AAX_PassThrough arg) override;

private:
    // Serves slots 3 to 19 and is empty when the host gave no first version.
    HostInterfacePtr mFirst;
    // Serves slots 20 to 23, the calls Forward20 through Forward23.
    HostInterfacePtr mSecond;
    // Serves slots 24 and 25 only.
    HostInterfacePtr mThird;
};
