/*
 * Stores a parameter's identifier in a fixed 32-byte array and its value in a std::atomic<T>,
 * where T can only be float or bool. Each Read call succeeds only for the type matching T. Clone
 * and the copy constructor copy the identifier and an atomically loaded value.
 */
#pragma once
// A parameter's identifier (at most 31 characters) and current value. The value is atomic: the packet
// dispatcher reads it on the thread that posts packets while the host applies values on another.
#include "AAX_IParameterValue.h"

#include <atomic>
#include <cstring>
#include <type_traits>

template <typename T>
class AAX_CParameterValue : public AAX_IParameterValue {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, bool>, "float and bool parameters only");
    static_assert(std::atomic<T>::is_always_lock_free, "values are read without a lock");

public:
    static constexpr std::size_t MaxIdentifierLength = 31;

    explicit AAX_CParameterValue(const char* identifier, T initial = T()) : value(initial)
    {
        CopyIdentifier(identifier != nullptr ? identifier : "");
    }
    AAX_CParameterValue(const AAX_CParameterValue& other) : AAX_IParameterValue(), value(other.Get())
    {
        CopyIdentifier(other.identifier);
    }
    // With assignment deleted, the identifier is fixed once the object is built.
    AAX_CParameterValue& operator=(const AAX_CParameterValue&) = delete;

    AAX_CParameterValue* Clone() const override { return new AAX_CParameterValue(*this); }
    const char* Identifier() const override { return identifier; }

    bool ReadBool(bool* out) const override
    {
        // For T = float this branch is discarded at compile time, and the call answers false
        // without writing *out.
        if constexpr (std::is_same_v<T, bool>) {
            *out = Get();
            return true;
        }
        return false;
    }
    bool ReadInt32(int32_t*) const override { return false; }
    bool ReadFloat(float* out) const override
    {
        if constexpr (std::is_same_v<T, float>) {
            *out = Get();
            return true;
        }
        return false;
    }
    bool ReadDouble(double*) const override { return false; }
    bool ReadText(AAX_IString*) const override { return false; }

    T Get() const { return value.load(std::memory_order_acquire); }
    void Set(T v) { value.store(v, std::memory_order_release); }

private:
    void CopyIdentifier(const char* text)
    {
        // Cuts the copy at 31 characters: a 40-character identifier keeps its first 31 and gets
        // its terminator at index 31, the last byte of the array.
        const std::size_t length = strnlen(text, MaxIdentifierLength);
        std::memcpy(identifier, text, length);
        identifier[length] = '\0';
    }

    char identifier[MaxIdentifierLength + 1] = {};
    std::atomic<T> value;
};
