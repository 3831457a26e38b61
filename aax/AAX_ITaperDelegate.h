#pragma once
// A parameter's taper: maps its real value to the normalized 0..1 value the host automates and back,
// and keeps real values inside the taper's range.

class AAX_ITaperDelegateBase {
public:
    virtual ~AAX_ITaperDelegateBase() = default;
};

template <typename T>
class AAX_ITaperDelegate : public AAX_ITaperDelegateBase {
public:
    ~AAX_ITaperDelegate() override = default;
    virtual AAX_ITaperDelegate* Clone() const = 0; // a new copy, owned by the caller
    virtual T MaxReal() const = 0;
    virtual T MinReal() const = 0;
    virtual T ClampReal(T value) const = 0;
    virtual T ToReal(double normalized) const = 0;
    virtual double ToNormalized(T value) const = 0;
};
