#include "AAX_CString.h"

#include "AAX_NumberText.h"

#include <cstring>

namespace {
// A host's string may hand out a null text; it reads as empty rather than crashing the copy.
const char* textOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}
} // namespace

AAX_CString::AAX_CString(const char* text) : mText(textOrEmpty(text)) {}

AAX_CString::AAX_CString(const AAX_IString& other) : mText(textOrEmpty(other.CStr())) {}

AAX_CString& AAX_CString::operator=(const AAX_CString& other)
{
    if (this != &other)
        mText = other.mText;
    return *this;
}

uint32_t AAX_CString::Size() const
{
    return uint32_t(mText.size());
}

uint32_t AAX_CString::MaxSize() const
{
    return 0xFFFFFFFEu;
}

const char* AAX_CString::CStr() const
{
    return mText.c_str();
}

void AAX_CString::Assign(const char* text)
{
    mText.assign(textOrEmpty(text));
}

AAX_CString& AAX_CString::operator=(const char* text)
{
    Assign(text);
    return *this;
}

AAX_CString& AAX_CString::operator=(const AAX_IString& other)
{
    // Through the other string's virtual CStr, so any implementation (the host's among them) can be read.
    Assign(other.CStr());
    return *this;
}

void AAX_CString::ClearText()
{
    mText.clear();
}

AAX_CString& AAX_CString::EraseRange(uint32_t pos, uint32_t count)
{
    mText.erase(pos, count);
    return *this;
}

AAX_CString& AAX_CString::AppendFixed(double value, int32_t precision)
{
    mText += AAX_FormatFixed(value, precision);
    return *this;
}

bool AAX_CString::ParseDouble(double* out) const
{
    // The host's locale must not turn "0.25" into 0 or 0.5 into "0,500".
    return AAX_ParseDecimal(mText.c_str(), out);
}

void AAX_CString::CopySubstring(uint32_t pos, uint32_t count, AAX_IString* out) const
{
    if (out != nullptr)
        out->Assign(mText.substr(pos, count).c_str());
}

bool operator==(const AAX_CString& a, const AAX_CString& b)
{
    return std::strcmp(a.mText.c_str(), b.mText.c_str()) == 0;
}
