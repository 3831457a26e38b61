/*
 * Formats a bool parameter as one of two fixed texts and parses those texts back. The full pair is
 * used when the width allows it or when no short pairs were added; otherwise a pair is picked from
 * the list that AddShortStrings builds. longestLength is fixed at construction, and short pairs
 * never change it.
 */
#pragma once
// Display of an on/off parameter as one of two texts, with optional shorter texts for tight spaces.
#include "AAX_CString.h"
#include "AAX_IDisplayDelegate.h"

#include <algorithm>
#include <cstring>
#include <vector>

struct AAX_BinaryShortStrings {
    int32_t length;
    AAX_CString falseText;
    AAX_CString trueText;
};

template <typename T>
class AAX_CBinaryDisplayDelegate;

template <>
class AAX_CBinaryDisplayDelegate<bool> : public AAX_IDisplayDelegate<bool> {
public:
    AAX_CBinaryDisplayDelegate(const char* falseText, const char* trueText)
        : falseString(falseText), trueString(trueText),
          longestLength(std::max(falseString.Size(), trueString.Size()))
    {
    }

    AAX_CBinaryDisplayDelegate* Clone() const override { return new AAX_CBinaryDisplayDelegate(*this); }

    // Short texts for a display narrower than the full ones; entries are tried from the last to the first.
    void AddShortStrings(int32_t length, const char* falseText, const char* trueText)
    {
        shortStrings.push_back({length, AAX_CString(falseText), AAX_CString(trueText)});
    }

    bool FormatValue(bool value, AAX_CString& out) const override
    {
        out = value ? trueString : falseString;
        return true;
    }

    bool FormatValue(bool value, int32_t maxChars, AAX_CString& out) const override
    {
        // A negative width counts as zero. With short pairs present, such a width always goes to
        // the short-pair search unless both full texts are empty.
        const uint32_t limit = maxChars >= 0 ? uint32_t(maxChars) : 0;
        if (shortStrings.empty() || limit >= longestLength)
            return FormatValue(value, out);
        // The first pair added is the fallback when no pair's length fits. Example: with full
        // texts of 8 characters and one short pair of length 3, maxChars 5 picks that pair because
        // 3 <= 5. maxChars 2 still gets it as the fallback.
        const AAX_BinaryShortStrings* chosen = &shortStrings.front();
        for (auto entry = shortStrings.rbegin(); entry != shortStrings.rend(); ++entry)
            if (entry->length <= maxChars) {
                chosen = &*entry;
                break;
            }
        out = value ? chosen->trueText : chosen->falseText;
        return true;
    }

    bool ParseValue(const AAX_CString& text, bool* out) const override
    {
        // Matching is exact and case-sensitive, and the true text is tried first, so equal texts
        // parse as true. Any other text writes false and answers false.
        if (std::strcmp(text.CStr(), trueString.CStr()) == 0) {
            *out = true;
            return true;
        }
        *out = false;
        return std::strcmp(text.CStr(), falseString.CStr()) == 0;
    }

private:
    AAX_CString falseString;
    AAX_CString trueString;
    uint32_t longestLength;
    std::vector<AAX_BinaryShortStrings> shortStrings;
};
