/*
 * Maps an on/off parameter to the normalized range: true is 1.0 and false is 0.0. Any normalized
 * value above zero, however small, reads back as true.
 */
#pragma once
// Taper of an on/off parameter: true above 0, false at or below it.
#include "AAX_ITaperDelegate.h"

template <typename T>
class AAX_CBinaryTaperDelegate;

template <>
class AAX_CBinaryTaperDelegate<bool> : public AAX_ITaperDelegate<bool> {
public:
    AAX_CBinaryTaperDelegate* Clone() const override { return new AAX_CBinaryTaperDelegate(*this); }
    bool MaxReal() const override { return true; }
    bool MinReal() const override { return false; }
    bool ClampReal(bool value) const override { return value; }
    bool ToReal(double normalized) const override { return normalized > 0.0; }
    double ToNormalized(bool value) const override { return value ? 1.0 : 0.0; }
};
