#pragma once
// A host effect descriptor as the description code sees it: names, category, creation procedures, components.
#include "AAX_IComponentDescriptor.h"

class IACFUnknown;
// Creates a plug-in object and returns its host-facing interface, with no reference added; null on failure.
using AAX_CreateProc = IACFUnknown* (*)();

class AAX_IEffectDescriptor {
public:
    virtual ~AAX_IEffectDescriptor() = default;
    // Owned by this descriptor.
    virtual AAX_IComponentDescriptor* CreateComponentDescriptor() = 0;
    virtual AAX_Result AddComponentDescriptor(AAX_IComponentDescriptor* component) = 0;
    virtual AAX_Result AddDisplayName(const char* name) = 0;
    virtual AAX_Result AddCategoryBits(uint32_t categoryBits) = 0;
    virtual AAX_Result Forward6(AAX_PassThrough arg) = 0;
    virtual AAX_Result AddCreateProc(AAX_CreateProc createProc, int32_t kind) = 0;
    // Owned by this descriptor.
    virtual AAX_IPropertyMap* CreatePropertyMap() = 0;
    virtual AAX_Result Forward8(AAX_IPropertyMap* properties) = 0;
    virtual AAX_Result Forward9(AAX_PassThrough arg) = 0;
    virtual AAX_Result Forward10(AAX_PassThrough arg1, AAX_PassThrough arg2, AAX_IPropertyMap* properties) = 0;
    virtual AAX_Result Forward11(AAX_PassThrough arg) = 0;
};
