#pragma once
// The library's one concrete AAX_IString: an owned, growable byte string with fixed-point formatting and parsing.
#include "AAX_IString.h"

#include <string>

class AAX_CString : public AAX_IString {
public:
    AAX_CString() = default;
    AAX_CString(const char* text);  // null gives the empty text
    AAX_CString(const AAX_CString& other) = default;
    AAX_CString(const AAX_IString& other);  // a host string whose CStr is null reads as empty
    AAX_CString& operator=(const AAX_CString& other);
    ~AAX_CString() override = default;

    uint32_t Size() const override;
    uint32_t MaxSize() const override;
    const char* CStr() const override;
    void Assign(const char* text) override;  // null gives the empty text
    AAX_CString& operator=(const char* text) override;
    AAX_CString& operator=(const AAX_IString& other) override;

    void ClearText();
    // Removes count bytes from pos (the rest of the text when count runs past the end); pos must not exceed Size.
    AAX_CString& EraseRange(uint32_t pos, uint32_t count);
    // Appends value in fixed-point notation with `precision` digits after the point, as a stream writes
    // it; the precision is capped at AAX_FixedPrecisionLimit digits.
    AAX_CString& AppendFixed(double value, int32_t precision);
    // Reads a number from the start of the text as a stream does; false and 0 when nothing can be read.
    bool ParseDouble(double* out) const;
    // Assigns the first count bytes (all when the text is shorter) to *out through its Assign.
    void CopySubstring(uint32_t pos, uint32_t count, AAX_IString* out) const;
    char& operator[](uint32_t index) { return mText[index]; }
    const char& operator[](uint32_t index) const { return mText[index]; }

    friend bool operator==(const AAX_CString& a, const AAX_CString& b);

private:
    std::string mText;
};

inline bool operator!=(const AAX_CString& a, const AAX_CString& b) { return !(a == b); }
