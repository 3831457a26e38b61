/*
 * Declares the class template behind the library's float and bool parameters. It implements
 * AAX_IParameter over an AAX_CParameterValue<T>, which holds the identifier and the atomic value,
 * alongside a taper delegate, a display delegate and an optional automation delegate. Copying is
 * deleted, and the extern template lines at the end tell each including file not to instantiate
 * the float and bool classes itself.
 */
#pragma once
// The library's parameter: a float or bool value behind a taper and a display. Once the host's
// automation delegate is attached, every change becomes a request to the host (touch, value, release)
// and the value is stored only when the host applies it back through ApplyNormalized.
#include "AAX_CParameterValue.h"
#include "AAX_CString.h"
#include "AAX_IDisplayDelegate.h"
#include "AAX_IParameter.h"
#include "AAX_ITaperDelegate.h"

#include <map>

// T is limited to float and bool by the static_asserts in AAX_CParameterValue, which the value
// member instantiates.
template <typename T>
class AAX_CParameter : public AAX_IParameter {
public:
    AAX_CParameter(const char* identifier, const AAX_IString& name, T defaultValue,
                   const AAX_ITaperDelegate<T>& taper, const AAX_IDisplayDelegate<T>& display,
                   bool automatable);
    ~AAX_CParameter() override;
    AAX_CParameter(const AAX_CParameter&) = delete;
    AAX_CParameter& operator=(const AAX_CParameter&) = delete;

    AAX_IParameterValue* CopyValue() const override;
    const char* Identifier() const override;
    void SetName(const AAX_CString& name) override;
    const AAX_CString& Name() const override;
    void AddShortName(const AAX_CString& name) override;
    const AAX_CString& ShortName(int32_t maxChars) const override;
    void ClearShortNames() override;
    bool IsAutomatable() const override;
    void AttachAutomationDelegate(AAX_IAutomationDelegate* delegate) override;
    void Touch() override;
    void ReleaseTouch() override;
    void SetNormalized(double normalized) override;
    double GetNormalized() const override;
    void SetNormalizedDefault(double normalized) override;
    double GetNormalizedDefault() const override;
    void ResetToDefault() override;
    void SetStepCount(uint32_t steps) override;
    uint32_t GetStepCount() const override;
    uint32_t GetStepIndex() const override;
    void SetStepIndex(uint32_t step) override;
    bool GetValueText(int32_t maxChars, AAX_CString* out) const override;
    bool GetValueText(AAX_CString* out) const override;
    bool ParseNormalized(const AAX_CString& text, double* out) const override;
    bool FormatNormalized(double normalized, int32_t maxChars, AAX_CString* out) const override;
    bool FormatNormalized(double normalized, AAX_CString* out) const override;
    bool SetValueFromText(const AAX_CString& text) override;
    bool ReadBool(bool* out) const override;
    bool ReadInt32(int32_t* out) const override;
    bool ReadFloat(float* out) const override;
    bool ReadDouble(double* out) const override;
    bool ReadText(AAX_IString* out) const override;
    bool WriteBool(bool value) override;
    bool WriteInt32(int32_t value) override;
    bool WriteFloat(float value) override;
    bool WriteDouble(double value) override;
    bool WriteText(const AAX_IString& text) override;
    void SetKind(int32_t kind) override;
    int32_t GetKind() const override;
    void SetOrientationFlags(int32_t flags) override;
    int32_t GetOrientationFlags() const override;
    void ReplaceTaper(const AAX_ITaperDelegateBase& taper, bool keepReal) override;
    void ReplaceDisplay(const AAX_IDisplayDelegateBase& display) override;
    void ApplyNormalized(double normalized) override;

private:
    void SetValue(T real);
    bool InRange(T real) const;

    AAX_CString name;
    std::map<uint32_t, AAX_CString> shortNames;
    bool automatable;
    // Starts at 0 steps, kind 1 and no orientation flags; AAXHost::OrientationInverted is bit 1 of
    // orientationFlags.
    uint32_t stepCount = 0;
    int32_t kind = 1;
    int32_t orientationFlags = 0;
    AAX_ITaperDelegate<T>* taperDelegate;
    AAX_IDisplayDelegate<T>* displayDelegate;
    // Null until AttachAutomationDelegate is called; AAX_CParameterRegistry attaches its delegate
    // when the parameter is registered, and attaches null when a deletion hold keeps the parameter
    // alive after its removal.
    AAX_IAutomationDelegate* automationDelegate = nullptr;
    bool forceApply = true;
    AAX_CParameterValue<T> value;
    T defaultValue;
};

// These are explicit instantiation declarations: including files use AAX_CParameter<float> and
// AAX_CParameter<bool> without instantiating their members, so the program needs one matching
// explicit instantiation definition of each.
extern template class AAX_CParameter<float>;
extern template class AAX_CParameter<bool>;
