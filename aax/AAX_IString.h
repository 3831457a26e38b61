#pragma once
// Abstract text passed across the library's interfaces; the host and the library can both fill and read it.
#include <cstdint>

class AAX_IString {
public:
    virtual ~AAX_IString() = default;
    virtual uint32_t Size() const = 0;
    virtual uint32_t MaxSize() const = 0;
    // Zero-terminated; valid until the string is next changed or destroyed.
    virtual const char* CStr() const = 0;
    virtual void Assign(const char* text) = 0;
    virtual AAX_IString& operator=(const char* text) = 0;
    virtual AAX_IString& operator=(const AAX_IString& other) = 0;
};
