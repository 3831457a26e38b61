#pragma once
// A host component descriptor as the description code sees it: one channel configuration, its context-block
// fields, its properties and its process callback.
#include "AAX_IPropertyMap.h"

// The host calls it with a range of per-instance context blocks; field i of a block is its i-th pointer.
using AAX_ProcessProc = void (*)(void** const* contextBlocks, const void* contextBlocksEnd);

class AAX_IComponentDescriptor {
public:
    virtual ~AAX_IComponentDescriptor() = default;
    virtual AAX_Result Forward3(AAX_PassThrough arg) = 0;
    virtual AAX_Result DeclareInputBuffers(int32_t field) = 0;
    virtual AAX_Result DeclareOutputBuffers(int32_t field) = 0;
    virtual AAX_Result DeclareBlockLength(int32_t field) = 0;
    virtual AAX_Result Forward8(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward9(AAX_PassThrough arg) = 0;
    virtual AAX_Result DeclareSideChainBuffer(int32_t field) = 0;
    virtual AAX_Result DeclareHostDataPort(int32_t field, uint32_t sizeInBytes, int32_t kind) = 0;
    virtual AAX_Result DeclareExtraOutput(int32_t field, uint32_t stemFormat, const char* name) = 0;
    virtual AAX_Result DeclarePrivateBlock(int32_t field, uint32_t sizeInBytes, int32_t option) = 0;
    virtual AAX_Result Forward19(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward14(AAX_PassThrough arg) = 0;
    virtual AAX_Result DeclareMeterTaps(int32_t field, const uint32_t* meterIds, uint32_t count) = 0;
    virtual AAX_Result Forward15(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward4(AAX_PassThrough arg) = 0;
    // Owned by this descriptor.
    virtual AAX_IPropertyMap* CreatePropertyMap() = 0;
    // A new map (owned by this descriptor) holding source's properties 10 to 401; null for a null source.
    virtual AAX_IPropertyMap* CopyPropertyMap(const AAX_IPropertyMap* source) = 0;
    virtual AAX_Result RegisterProcessCallback(AAX_ProcessProc callback, AAX_IPropertyMap* properties,
                                               void* reserved1, void* reserved2, void* reserved3) = 0;
    virtual AAX_Result Forward17(AAX_PassThrough arg1, AAX_PassThrough arg2, AAX_IPropertyMap* properties) = 0;
};
