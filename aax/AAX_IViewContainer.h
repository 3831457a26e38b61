#pragma once
// The host window that holds the editor, as the library sees it.
#include "AAX_Result.h"
#include "HostInterfacePtr.h"

class AAX_IViewContainer {
public:
    virtual ~AAX_IViewContainer() = default;
    // 3 means a native window handle.
    virtual int32_t QueryType() = 0;
    virtual void* QueryNativeHandle() = 0;
    virtual AAX_Result QueryModifiers(uint32_t* modifierFlags) = 0;
    // size: height, then width.
    virtual AAX_Result RequestViewSize(const float* size) = 0;
    virtual AAX_Result ReportParameterMouseDown(const char* parameterId, uint32_t modifierFlags) = 0;
    virtual AAX_Result ReportParameterMouseDrag(const char* parameterId, uint32_t modifierFlags) = 0;
    virtual AAX_Result ReportParameterMouseUp(const char* parameterId, uint32_t modifierFlags) = 0;
    virtual AAX_Result Forward10(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward11(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward12(AAX_PassThrough arg) = 0;
};
