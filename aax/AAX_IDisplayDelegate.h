#pragma once
// A parameter's display: turns a real value into text, with or without a length limit, and back.
#include <cstdint>

class AAX_CString;

class AAX_IDisplayDelegateBase {
public:
    virtual ~AAX_IDisplayDelegateBase() = default;
};

template <typename T>
class AAX_IDisplayDelegate : public AAX_IDisplayDelegateBase {
public:
    ~AAX_IDisplayDelegate() override = default;
    virtual AAX_IDisplayDelegate* Clone() const = 0; // a new copy, owned by the caller
    virtual bool FormatValue(T value, int32_t maxChars, AAX_CString& out) const = 0;
    virtual bool FormatValue(T value, AAX_CString& out) const = 0;
    virtual bool ParseValue(const AAX_CString& text, T* out) const = 0;
};
