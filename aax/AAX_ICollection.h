#pragma once
// The host collection as the description code sees it: the plug-in's effects and its package.
#include "AAX_IEffectDescriptor.h"

class AAX_ICollection {
public:
    virtual ~AAX_ICollection() = default;
    // Owned by this collection.
    virtual AAX_IEffectDescriptor* CreateEffectDescriptor() = 0;
    virtual AAX_Result AddEffectDescriptor(const char* effectId, AAX_IEffectDescriptor* descriptor) = 0;
    virtual AAX_Result SetManufacturer(const char* name) = 0;
    virtual AAX_Result AppendPackageName(const char* name) = 0;
    virtual AAX_Result AssignPackageVersion(uint32_t version) = 0;
    // Owned by this collection.
    virtual AAX_IPropertyMap* CreatePropertyMap() = 0;
    virtual AAX_Result SetCollectionProperties(AAX_IPropertyMap* properties) = 0;
};
