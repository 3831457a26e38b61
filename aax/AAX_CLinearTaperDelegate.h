#pragma once
// Linear taper between a minimum and a maximum real value.
#include "AAX_ITaperDelegate.h"

#include <cstdint>

template <typename T, int32_t Scale = 0>
class AAX_CLinearTaperDelegate;

template <>
class AAX_CLinearTaperDelegate<float, 0> : public AAX_ITaperDelegate<float> {
public:
    AAX_CLinearTaperDelegate(float minValue, float maxValue) : minimum(minValue), maximum(maxValue) {}

    AAX_CLinearTaperDelegate* Clone() const override { return new AAX_CLinearTaperDelegate(*this); }
    float MaxReal() const override { return maximum; }
    float MinReal() const override { return minimum; }

    // Not-a-number fails both comparisons and lands on the minimum.
    float ClampReal(float value) const override
    {
        if (value > maximum)
            return maximum;
        if (value >= minimum)
            return value;
        return minimum;
    }

    float ToReal(double normalized) const override
    {
        const float span = maximum - minimum;
        return ClampReal(static_cast<float>(double(span) * normalized + double(minimum)));
    }

    double ToNormalized(float value) const override
    {
        const double span = double(maximum) - double(minimum);
        // A taper without range has one real value: call it the bottom of the scale, not 0/0.
        if (span == 0.0)
            return 0.0;
        return (double(ClampReal(value)) - double(minimum)) / span;
    }

private:
    float minimum;
    float maximum;
};
