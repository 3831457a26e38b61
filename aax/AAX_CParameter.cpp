/*
 * Implements a typed parameter that stores its real value in a value object, converts between real
 * and normalized values through an owned taper clone, and formats and parses text through an owned
 * display clone. Changes take two paths: SetValue and everything built on it asks the automation
 * delegate for a value under a touch, while ApplyNormalized stores the value and reports it back.
 * Without a delegate, SetValue applies at once. The step, short-name and text helpers all work on
 * the normalized value.
 */
#include "AAX_CParameter.h"

#include "AAX_IAutomationDelegate.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

template <typename T>
AAX_CParameter<T>::AAX_CParameter(const char* identifier, const AAX_IString& nameText, T defaultReal,
                                  const AAX_ITaperDelegate<T>& taper, const AAX_IDisplayDelegate<T>& display,
                                  bool isAutomatable)
    : name(nameText.CStr()), automatable(isAutomatable), taperDelegate(taper.Clone()),
      displayDelegate(display.Clone()), value(identifier), defaultValue(defaultReal)
{
    // With no step count yet and kind 1, the parameter gets 128 steps; the default is then set
    // through SetValue like any later value.
    if (stepCount == 0 && kind == 1)
        SetStepCount(128);
    SetValue(defaultValue);
}

template <typename T>
AAX_CParameter<T>::~AAX_CParameter()
{
    if (automationDelegate != nullptr) {
        automationDelegate->UnregisterControl(Identifier());
        automationDelegate = nullptr;
    }
    delete taperDelegate;
    delete displayDelegate;
}

template <typename T>
void AAX_CParameter<T>::SetValue(T real)
{
    // The taper decides the normalized value; a linear taper from 0 to 10 turns a real 15 into
    // 1.0.
    const double normalized = taperDelegate->ToNormalized(real);
    if (automationDelegate == nullptr) {
        // forceApply makes ApplyNormalized store the value even when it equals the current one.
        forceApply = true;
        ApplyNormalized(normalized);
        return;
    }
    // With a delegate, the stored value is left alone here: only ApplyNormalized changes it.
    Touch();
    // The host may take the parameter off its delegate while it answers.
    if (automationDelegate != nullptr)
        automationDelegate->RequestValue(Identifier(), normalized);
    ReleaseTouch();
}

template <typename T>
void AAX_CParameter<T>::ApplyNormalized(double normalized)
{
    const T real = taperDelegate->ToReal(normalized);
    // An unchanged real value is neither stored nor reported unless forceApply is set, and
    // forceApply is cleared once a value has been applied.
    if (!forceApply && real == value.Get())
        return;
    value.Set(real);
    if (automationDelegate != nullptr)
        automationDelegate->ReportValue(Identifier(), normalized);
    forceApply = false;
}

template <typename T>
bool AAX_CParameter<T>::InRange(T real) const
{
    return taperDelegate->MinReal() <= real && real <= taperDelegate->MaxReal();
}

template <typename T>
AAX_IParameterValue* AAX_CParameter<T>::CopyValue() const
{
    // The copy is allocated with new and handed to the caller.
    return new AAX_CParameterValue<T>(value);
}

template <typename T>
const char* AAX_CParameter<T>::Identifier() const
{
    return value.Identifier();
}

template <typename T>
void AAX_CParameter<T>::SetName(const AAX_CString& newName)
{
    name = newName;
}

template <typename T>
const AAX_CString& AAX_CParameter<T>::Name() const
{
    return name;
}

template <typename T>
void AAX_CParameter<T>::AddShortName(const AAX_CString& shortName)
{
    // Short names are keyed by length, so a second one of the same length replaces the first.
    shortNames[shortName.Size()] = shortName;
}

template <typename T>
const AAX_CString& AAX_CParameter<T>::ShortName(int32_t maxChars) const
{
    if (maxChars < 0 || int64_t(maxChars) >= int64_t(name.Size()) || shortNames.empty())
        return name;
    // The longest short name that fits; when none fits, the shortest there is.
    auto fitting = shortNames.upper_bound(uint32_t(maxChars));
    // Example: name Frequency with short names Freq and Fq. maxChars 3 finds Freq as upper bound
    // and answers Fq, while maxChars 1 finds Fq at the beginning and answers it, although it is
    // longer than the limit.
    if (fitting == shortNames.begin())
        return fitting->second;
    return std::prev(fitting)->second;
}

template <typename T>
void AAX_CParameter<T>::ClearShortNames()
{
    shortNames.clear();
}

template <typename T>
bool AAX_CParameter<T>::IsAutomatable() const
{
    return automatable;
}

template <typename T>
void AAX_CParameter<T>::AttachAutomationDelegate(AAX_IAutomationDelegate* delegate)
{
    // The old delegate is unregistered before the new one registers; passing null detaches, and
    // passing the current delegate unregisters and registers it again.
    if (automationDelegate != nullptr)
        automationDelegate->UnregisterControl(Identifier());
    automationDelegate = delegate;
    if (automationDelegate != nullptr)
        automationDelegate->RegisterControl(Identifier());
}

template <typename T>
void AAX_CParameter<T>::Touch()
{
    if (automationDelegate != nullptr)
        automationDelegate->RequestTouch(Identifier());
}

template <typename T>
void AAX_CParameter<T>::ReleaseTouch()
{
    if (automationDelegate != nullptr)
        automationDelegate->RequestRelease(Identifier());
}

template <typename T>
void AAX_CParameter<T>::SetNormalized(double normalized)
{
    SetValue(taperDelegate->ToReal(normalized));
}

template <typename T>
double AAX_CParameter<T>::GetNormalized() const
{
    return taperDelegate->ToNormalized(value.Get());
}

template <typename T>
void AAX_CParameter<T>::SetNormalizedDefault(double normalized)
{
    defaultValue = taperDelegate->ClampReal(taperDelegate->ToReal(normalized));
}

template <typename T>
double AAX_CParameter<T>::GetNormalizedDefault() const
{
    return taperDelegate->ToNormalized(defaultValue);
}

template <typename T>
void AAX_CParameter<T>::ResetToDefault()
{
    SetValue(defaultValue);
}

template <typename T>
void AAX_CParameter<T>::SetStepCount(uint32_t steps)
{
    // Zero is ignored, so a step count once set never returns to zero.
    if (steps != 0)
        stepCount = steps;
}

template <typename T>
uint32_t AAX_CParameter<T>::GetStepCount() const
{
    return stepCount;
}

template <typename T>
uint32_t AAX_CParameter<T>::GetStepIndex() const
{
    const double steps = double(GetStepCount());
    if (steps < 2.0)
        return 0;
    // Rounds to the nearest step: with 5 steps the width is 0.25, so normalized 0.6 gives 2.9 and
    // step 2, and 1.0 gives 4.5, held at step 4; a NaN lands on step 0.
    const double width = 1.0 / (steps - 1.0);
    const double x = GetNormalized() / width + 0.5;
    if (!(x >= 0.0))
        return 0;
    return uint32_t(std::min(x, steps - 1.0));
}

template <typename T>
void AAX_CParameter<T>::SetStepIndex(uint32_t step)
{
    const uint32_t steps = GetStepCount();
    if (steps < 2)
        return;
    // Step 3 of 5 gives 0.75, and steps past the last are held at 1.0. The result goes through
    // SetValue, so with a delegate it is only a request.
    const double normalized = std::clamp(1.0 / (double(steps) - 1.0) * double(step), 0.0, 1.0);
    SetNormalized(normalized);
}

template <typename T>
bool AAX_CParameter<T>::GetValueText(int32_t, AAX_CString* out) const
{
    // The host's limit is not applied to the current value's text: it comes back whole.
    return GetValueText(out);
}

template <typename T>
bool AAX_CParameter<T>::GetValueText(AAX_CString* out) const
{
    return out != nullptr && displayDelegate->FormatValue(value.Get(), *out);
}

template <typename T>
bool AAX_CParameter<T>::ParseNormalized(const AAX_CString& text, double* out) const
{
    T real{};
    if (out == nullptr || !displayDelegate->ParseValue(text, &real))
        return false;
    *out = taperDelegate->ToNormalized(real);
    // *out is written even for a value outside the taper's range; the false answer then only says
    // it was out of range.
    return InRange(real);
}

template <typename T>
bool AAX_CParameter<T>::FormatNormalized(double normalized, int32_t maxChars, AAX_CString* out) const
{
    if (out == nullptr)
        return false;
    const T real = taperDelegate->ToReal(normalized);
    // When formatting succeeds, the text is kept in out even if the range check then fails.
    return displayDelegate->FormatValue(real, maxChars, *out) && InRange(real);
}

template <typename T>
bool AAX_CParameter<T>::FormatNormalized(double normalized, AAX_CString* out) const
{
    if (out == nullptr)
        return false;
    const T real = taperDelegate->ToReal(normalized);
    return displayDelegate->FormatValue(real, *out) && InRange(real);
}

template <typename T>
bool AAX_CParameter<T>::SetValueFromText(const AAX_CString& text)
{
    T real{};
    // A parse failure leaves the value untouched; a parsed value is not range-checked here but
    // passed to SetValue.
    if (!displayDelegate->ParseValue(text, &real))
        return false;
    SetValue(real);
    return true;
}

template <typename T>
bool AAX_CParameter<T>::ReadBool(bool* out) const
{
    return out != nullptr && value.ReadBool(out);
}

template <typename T>
bool AAX_CParameter<T>::ReadInt32(int32_t* out) const
{
    return out != nullptr && value.ReadInt32(out);
}

template <typename T>
bool AAX_CParameter<T>::ReadFloat(float* out) const
{
    return out != nullptr && value.ReadFloat(out);
}

template <typename T>
bool AAX_CParameter<T>::ReadDouble(double* out) const
{
    return out != nullptr && value.ReadDouble(out);
}

template <typename T>
bool AAX_CParameter<T>::ReadText(AAX_IString* out) const
{
    if (out == nullptr)
        return false;
    AAX_CString text;
    const bool ok = GetValueText(&text);
    if (ok)
        out->Assign(text.CStr());
    return ok;
}

template <typename T>
bool AAX_CParameter<T>::WriteBool(bool v)
{
    // Only a bool parameter accepts a bool write and only a float one a float write; integer and
    // double writes are always refused.
    if constexpr (std::is_same_v<T, bool>) {
        SetValue(v);
        return true;
    }
    (void)v;
    return false;
}

template <typename T>
bool AAX_CParameter<T>::WriteInt32(int32_t)
{
    return false;
}

template <typename T>
bool AAX_CParameter<T>::WriteFloat(float v)
{
    if constexpr (std::is_same_v<T, float>) {
        SetValue(v);
        return true;
    }
    (void)v;
    return false;
}

template <typename T>
bool AAX_CParameter<T>::WriteDouble(double)
{
    return false;
}

template <typename T>
bool AAX_CParameter<T>::WriteText(const AAX_IString& text)
{
    return SetValueFromText(AAX_CString(text.CStr()));
}

template <typename T>
void AAX_CParameter<T>::SetKind(int32_t newKind)
{
    kind = newKind;
}

template <typename T>
int32_t AAX_CParameter<T>::GetKind() const
{
    return kind;
}

template <typename T>
void AAX_CParameter<T>::SetOrientationFlags(int32_t flags)
{
    orientationFlags = flags;
}

template <typename T>
int32_t AAX_CParameter<T>::GetOrientationFlags() const
{
    return orientationFlags;
}

template <typename T>
void AAX_CParameter<T>::ReplaceTaper(const AAX_ITaperDelegateBase& taper, bool keepReal)
{
    const auto* typed = dynamic_cast<const AAX_ITaperDelegate<T>*>(&taper);
    if (typed == nullptr)
        return;
    // The normalized value is read under the old taper before the swap, and the clone is made
    // before the old taper is deleted.
    const double oldNormalized = GetNormalized();
    AAX_ITaperDelegate<T>* replaced = taperDelegate;
    taperDelegate = typed->Clone();
    delete replaced;
    // forceApply makes the new taper take effect even when the real value is the same. Example
    // without a delegate: value 5 on a 0 to 10 taper moving to 0 to 20 stays 5 with keepReal
    // (normalized 0.25); otherwise it keeps 0.5 and becomes 10.
    forceApply = true;
    if (keepReal)
        SetValue(value.Get());
    else
        ApplyNormalized(oldNormalized);
}

template <typename T>
void AAX_CParameter<T>::ReplaceDisplay(const AAX_IDisplayDelegateBase& display)
{
    const auto* typed = dynamic_cast<const AAX_IDisplayDelegate<T>*>(&display);
    if (typed == nullptr)
        return;
    AAX_IDisplayDelegate<T>* replaced = displayDelegate;
    displayDelegate = typed->Clone();
    delete replaced;
    // The unchanged normalized value is reported again to the delegate once the display has
    // changed.
    if (automationDelegate != nullptr)
        automationDelegate->ReportValue(Identifier(), GetNormalized());
}

// Only float and bool parameters are instantiated here.
template class AAX_CParameter<float>;
template class AAX_CParameter<bool>;
