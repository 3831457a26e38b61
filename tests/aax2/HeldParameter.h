#pragma once
// Parameters of the value kinds this plug-in never registers, for the chunk and packet tests.
#include "AAX_CLinearTaperDelegate.h"
#include "AAX_CNumberDisplayDelegate.h"
#include "AAX_CParameter.h"

#include <cstdint>
#include <string>

namespace aax2test {

// A parameter that holds an int32, a double or a text and answers only that probe (or none), as a plug-in
// with such parameters would register.
class HeldParameter : public AAX_CParameter<float> {
public:
    enum Kind { Int32, Double, Text, Nothing };
    HeldParameter(const char* id, Kind k)
        : AAX_CParameter<float>(id, AAX_CString(id), 0.0f, AAX_CLinearTaperDelegate<float, 0>(0.0f, 1.0f),
                                AAX_CNumberDisplayDelegate<float, 3, 0>(), true),
          kind(k)
    {
    }
    bool ReadFloat(float*) const override { return false; }
    bool ReadBool(bool*) const override { return false; }
    bool ReadInt32(int32_t* out) const override { return kind == Int32 && (*out = i, true); }
    bool ReadDouble(double* out) const override { return kind == Double && (*out = d, true); }
    bool ReadText(AAX_IString* out) const override { return kind == Text && (out->Assign(t.c_str()), true); }
    bool WriteInt32(int32_t v) override { return kind == Int32 && (i = v, true); }
    bool WriteDouble(double v) override { return kind == Double && (d = v, true); }
    bool WriteText(const AAX_IString& v) override { return kind == Text && (t = v.CStr(), true); }

    Kind kind;
    int32_t i = 0;
    double d = 0.0;
    std::string t;
};

} // namespace aax2test
