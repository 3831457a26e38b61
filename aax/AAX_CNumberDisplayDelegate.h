#pragma once
// Display of a float parameter as a decimal number with a fixed count of decimals.
#include "AAX_CString.h"
#include "AAX_IDisplayDelegate.h"
#include "AAX_NumberText.h"

#include <string>

template <typename T, int32_t Precision = 2, int32_t SpaceAfter = 0>
class AAX_CNumberDisplayDelegate;

template <>
class AAX_CNumberDisplayDelegate<float, 3, 0> : public AAX_IDisplayDelegate<float> {
public:
    AAX_CNumberDisplayDelegate* Clone() const override { return new AAX_CNumberDisplayDelegate(*this); }

    bool FormatValue(float value, AAX_CString& out) const override
    {
        out.Assign(AAX_FormatFixed(double(value), 3).c_str());
        return true;
    }

    // Cuts the text to maxChars and drops a point left dangling at the end ("123." becomes "123").
    bool FormatValue(float value, int32_t maxChars, AAX_CString& out) const override
    {
        std::string text = AAX_FormatFixed(double(value), 3);
        const std::size_t limit = maxChars >= 0 ? std::size_t(maxChars) : 0;
        if (text.size() > limit)
            text.erase(limit);
        if (limit > 0 && text.size() == limit && text.back() == '.')
            text.pop_back();
        out.Assign(text.c_str());
        return true;
    }

    bool ParseValue(const AAX_CString& text, float* out) const override
    {
        double parsed = 0.0;
        const bool ok = AAX_ParseDecimal(text.CStr(), &parsed);
        *out = ok ? static_cast<float>(parsed) : 0.0f;
        return ok;
    }
};
