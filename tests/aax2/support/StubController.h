/*
 * Gives every AAX_IController method shown here a body that does nothing and returns 0. A test
 * double such as RecordingController can then derive from it and override only the calls it
 * records.
 */
#pragma once
// A host controller that answers success to everything and does nothing, for tests and benchmarks that
// override only the methods they watch.
#include "AAX_IController.h"

class StubController : public AAX_IController {
public:
    AAX_Result Forward3(AAX_PassThrough) override { return 0; }
    // The query methods write nothing through their pointer, so a caller reads back whatever it
    // set the value to before the call.
    AAX_Result QuerySampleRate(float*) override { return 0; }
    AAX_Result QueryInputStemFormat(int32_t*) override { return 0; }
    AAX_Result QueryOutputStemFormat(int32_t*) override { return 0; }
    AAX_Result Forward7(AAX_PassThrough) override { return 0; }
    AAX_Result Forward8(AAX_PassThrough) override { return 0; }
    AAX_Result Forward9(AAX_PassThrough) override { return 0; }
    AAX_Result ReportSignalLatency(int32_t) override { return 0; }
    AAX_Result Forward11(AAX_PassThrough) override { return 0; }
    // Drops the packet; RecordingController overrides this to copy and keep the bytes.
    AAX_Result SendPacket(uint32_t, const void*, uint32_t) override { return 0; }
    AAX_Result Forward20(AAX_PassThrough) override { return 0; }
    AAX_Result Forward13(AAX_PassThrough) override { return 0; }
    AAX_Result Forward14(AAX_PassThrough) override { return 0; }
    AAX_Result Forward15(AAX_PassThrough) override { return 0; }
    AAX_Result Forward18(AAX_PassThrough) override { return 0; }
    AAX_Result Forward16(AAX_PassThrough) override { return 0; }
    AAX_Result Forward17(AAX_PassThrough) override { return 0; }
    AAX_Result Forward19(AAX_PassThrough) override { return 0; }
    AAX_Result Forward21(AAX_PassThrough) override { return 0; }
    // Like the queries, writes nothing through the void** argument.
    AAX_Result Forward22(void**, AAX_PassThrough) override { return 0; }
    AAX_Result Forward23(AAX_PassThrough) override { return 0; }
    AAX_Result Forward24(AAX_PassThrough) override { return 0; }
    AAX_Result Forward25(AAX_PassThrough) override { return 0; }
};
