#pragma once
// A snapshot of one parameter's identifier and value, read through typed probes.
#include <cstdint>

class AAX_IString;

class AAX_IParameterValue {
public:
    virtual ~AAX_IParameterValue() = default;
    virtual AAX_IParameterValue* Clone() const = 0; // a new copy, owned by the caller
    virtual const char* Identifier() const = 0;
    virtual bool ReadBool(bool* out) const = 0;
    virtual bool ReadInt32(int32_t* out) const = 0;
    virtual bool ReadFloat(float* out) const = 0;
    virtual bool ReadDouble(double* out) const = 0;
    virtual bool ReadText(AAX_IString* out) const = 0;
};
