/*
 * Abstract interface for one control that the host can see. A value exists in two forms: the real
 * value of the parameter's own type, which the typed Read and Write probes reach, and the
 * normalized 0..1 value that the host automates. A taper delegate maps between these two forms,
 * and a display delegate turns values into text and back; both can be swapped through the Replace
 * methods. Text, step and default calls each work on one of these two forms.
 */
#pragma once
// One automatable control of the effect as the host sees it: identity, names, value in real and
// normalized form, text conversion, steps, and the automation gestures sent to the host.
#include <cstdint>

// These types are only declared here, so this header needs nothing beyond <cstdint>. Callers must
// include the full headers before they call through these types.
class AAX_CString;
class AAX_IString;
class AAX_IParameterValue;
class AAX_IAutomationDelegate;
class AAX_ITaperDelegateBase;
class AAX_IDisplayDelegateBase;

class AAX_IParameter {
public:
    virtual ~AAX_IParameter() = default;
    virtual AAX_IParameterValue* CopyValue() const = 0; // owned by the caller
    virtual const char* Identifier() const = 0;
    virtual void SetName(const AAX_CString& name) = 0;
    virtual const AAX_CString& Name() const = 0;
    virtual void AddShortName(const AAX_CString& name) = 0;
    virtual const AAX_CString& ShortName(int32_t maxChars) const = 0;
    virtual void ClearShortNames() = 0;
    virtual bool IsAutomatable() const = 0;
    virtual void AttachAutomationDelegate(AAX_IAutomationDelegate* delegate) = 0;
    virtual void Touch() = 0;
    virtual void ReleaseTouch() = 0;
    virtual void SetNormalized(double normalized) = 0;
    virtual double GetNormalized() const = 0;
    virtual void SetNormalizedDefault(double normalized) = 0;
    virtual double GetNormalizedDefault() const = 0;
    virtual void ResetToDefault() = 0;
    virtual void SetStepCount(uint32_t steps) = 0;
    virtual uint32_t GetStepCount() const = 0;
    virtual uint32_t GetStepIndex() const = 0;
    virtual void SetStepIndex(uint32_t step) = 0;
    // The two overloads match the display delegate's FormatValue pair: one limits the text to
    // maxChars characters and the other has no limit.
    virtual bool GetValueText(int32_t maxChars, AAX_CString* out) const = 0;
    virtual bool GetValueText(AAX_CString* out) const = 0;
    virtual bool ParseNormalized(const AAX_CString& text, double* out) const = 0;
    virtual bool FormatNormalized(double normalized, int32_t maxChars, AAX_CString* out) const = 0;
    virtual bool FormatNormalized(double normalized, AAX_CString* out) const = 0;
    virtual bool SetValueFromText(const AAX_CString& text) = 0;
    // There is one probe for each value type. Each answers with a bool, so check it before using
    // *out.
    virtual bool ReadBool(bool* out) const = 0;
    virtual bool ReadInt32(int32_t* out) const = 0;
    virtual bool ReadFloat(float* out) const = 0;
    virtual bool ReadDouble(double* out) const = 0;
    virtual bool ReadText(AAX_IString* out) const = 0;
    virtual bool WriteBool(bool value) = 0;
    virtual bool WriteInt32(int32_t value) = 0;
    virtual bool WriteFloat(float value) = 0;
    virtual bool WriteDouble(double value) = 0;
    virtual bool WriteText(const AAX_IString& text) = 0;
    virtual void SetKind(int32_t kind) = 0; // 0 discrete, 1 continuous
    virtual int32_t GetKind() const = 0;
    virtual void SetOrientationFlags(int32_t flags) = 0;
    virtual int32_t GetOrientationFlags() const = 0;
    // The delegate must be one of the parameter's own value type; another is ignored.
    virtual void ReplaceTaper(const AAX_ITaperDelegateBase& taper, bool keepReal) = 0;
    // This takes the type-erased base, just as ReplaceTaper does. AAX_IDisplayDelegate<T> is a
    // template, so one signature covers every value type.
    virtual void ReplaceDisplay(const AAX_IDisplayDelegateBase& display) = 0;
    virtual void ApplyNormalized(double normalized) = 0;
};
