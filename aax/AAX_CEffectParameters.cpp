/*
 * Answers the host's effect-parameters calls from the parameter registry and serves the one
 * controls-state chunk through AAX_CControlsStateChunk. Initialize creates the controller,
 * automation delegate and transport wrappers, wires the registry and packet dispatcher to them,
 * runs EffectInitHook and then excludes the master bypass from the chunk. ReleaseHostWrappers
 * undoes this and runs from Initialize, Uninitialize and the destructor. Calls that name a
 * parameter go through WithParameter, which answers kUnknownParameter for an unknown ID.
 * ApplyParameterNormalized also marks the parameter dirty and counts the change for
 * GetChangeCount.
 */
#include "AAX_CEffectParameters.h"

#include "AAX_CControlsStateChunk.h"
#include "AAX_CString.h"
#include "AAX_Guard.h"
#include "AAX_IParameter.h"
#include "AAX_VAutomationDelegate.h"
#include "AAX_VController.h"
#include "AAX_VTransport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {
constexpr uint32_t kPreviewNotification = 0x41535076; // 'ASPv'
constexpr const char* kPreviewID = "PreviewID";
} // namespace

AAX_CEffectParameters::AAX_CEffectParameters() = default;

AAX_CEffectParameters::~AAX_CEffectParameters()
{
    // A host that never called Uninitialize would otherwise keep our references on its objects.
    ReleaseHostWrappers();
}

// The lookup runs inside AAX_Guarded, and use runs only on a parameter that was found; its result
// is returned as it is.
template <class Use>
AAX_Result AAX_CEffectParameters::WithParameter(const char* id, Use&& use)
{
    return AAX_Guarded([&]() -> AAX_Result {
        AAX_IParameter* parameter = parameterRegistry.FindByID(id);
        if (parameter == nullptr)
            return AAXResult::kUnknownParameter;
        return use(*parameter);
    });
}

AAX_Result AAX_CEffectParameters::Initialize(IACFUnknown* hostController)
{
    return AAX_Guarded([&]() -> AAX_Result {
        // A second Initialize starts afresh rather than dropping the first wrappers with their references.
        ReleaseHostWrappers();
        controller = new AAX_VController(hostController);
        automationDelegate = new AAX_VAutomationDelegate(hostController);
        transport = new AAX_VTransport(hostController);
        parameterRegistry.SetAutomationDelegate(automationDelegate);
        // The registry and dispatcher are wired before EffectInitHook, so the hook runs with all
        // three wrappers in place.
        packetDispatcher.Attach(controller, this);
        const AAX_Result hook = EffectInitHook();
        // A failing hook's result is returned as it is, before the bypass is excluded. The
        // wrappers stay until Uninitialize or the destructor.
        if (hook != AAXResult::kSuccess)
            return hook;
        AAX_CString bypassID;
        // With no bypass parameter the ID is empty, and the empty identifier is what gets
        // excluded.
        GetMasterBypassParameterID(&bypassID);
        ExcludeFromChunk(bypassID.CStr());
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    return AAX_Guarded([&] {
        ReleaseHostWrappers();
        return AAXResult::kSuccess;
    });
}

void AAX_CEffectParameters::ReleaseHostWrappers()
{
    // Parameters go first: each one unregisters itself from the delegate, which must still exist.
    parameterRegistry.DeleteAllParameters();
    // The delegate is detached only after the parameters are gone, as the comment above requires.
    parameterRegistry.SetAutomationDelegate(nullptr);
    // Packets posted after this find no controller instead of a deleted one.
    packetDispatcher.Attach(nullptr, nullptr);
    delete controller;
    controller = nullptr;
    delete automationDelegate;
    automationDelegate = nullptr;
    delete transport;
    transport = nullptr;
}

AAX_Result AAX_CEffectParameters::HandleNotification(uint32_t type, const void* data, uint32_t size)
{
    return AAX_Guarded([&] {
        // Only a payload of at least 4 bytes counts. Its first 4 bytes are copied out as an int32,
        // so the pointer need not be aligned, and any non-zero value turns the preview on. Without
        // a PreviewID parameter the notification is ignored, and the answer is always success.
        if (type == kPreviewNotification && data != nullptr && size >= sizeof(int32_t))
            if (AAX_IParameter* preview = parameterRegistry.FindByID(kPreviewID)) {
                int32_t on = 0;
                std::memcpy(&on, data, sizeof on);
                preview->WriteBool(on != 0);
            }
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterCount(int32_t* count)
{
    if (count == nullptr)
        return AAXResult::kNullObject;
    *count = parameterRegistry.Count();
    return AAXResult::kSuccess;
}

AAX_Result AAX_CEffectParameters::GetMasterBypassParameterID(AAX_IString* out)
{
    return AAX_Guarded([&] {
        if (out == nullptr)
            return AAXResult::kNullObject;
        // Only the default bypass ID is ever reported, and only when such a parameter exists;
        // otherwise the empty string is reported.
        out->Assign(parameterRegistry.FindByID(cDefaultMasterBypassID) != nullptr ? cDefaultMasterBypassID : "");
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::IsParameterAutomatable(const char* id, bool* out)
{
    if (out == nullptr)
        return AAXResult::kNullObject;
    *out = false;
    // out is set to false before the lookup, so an unknown ID still leaves it false.
    return WithParameter(id, [&](AAX_IParameter& p) {
        *out = p.IsAutomatable();
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterStepCount(const char* id, int32_t* out)
{
    return WithParameter(id, [&](AAX_IParameter& p) {
        const uint32_t steps = p.GetStepCount();
        // The step-count limit is checked before the null pointer, so a count that is too large
        // answers kTooManySteps even with no out.
        if (steps > uint32_t(std::numeric_limits<int32_t>::max()))
            return AAXResult::kTooManySteps;
        if (out == nullptr)
            return AAXResult::kNullObject;
        *out = int32_t(steps);
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterFullName(const char* id, AAX_IString* out)
{
    return AAX_Guarded([&] {
        if (out == nullptr)
            return AAXResult::kNullObject;
        const AAX_IParameter* parameter = parameterRegistry.FindByID(id);
        // An unknown ID gets an empty name and still succeeds.
        out->Assign(parameter != nullptr ? parameter->Name().CStr() : "");
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterShortName(const char* id, AAX_IString* out, int32_t maxChars)
{
    return AAX_Guarded([&] {
        // A null out answers kBadText here, where the full-name call answers kNullObject.
        if (out == nullptr)
            return AAXResult::kBadText;
        const AAX_IParameter* parameter = parameterRegistry.FindByID(id);
        if (parameter == nullptr) {
            out->Assign("");
            return AAXResult::kSuccess;
        }
        // The short name is cut to 255 characters before its lines are measured.
        const std::string text = std::string(parameter->ShortName(maxChars).CStr()).substr(0, 255);
        // The longest line that fits (the first of equally long ones); a final line feed ends the last line.
        std::string best;
        // Example: "Volume\nVol\nV" with maxChars 4 has lines of 6, 3 and 1 characters, and "Vol"
        // is the longest that fits. A single line "Frequency" with maxChars 4 fits nowhere and is
        // cut to "Freq"; with maxChars 0 it gives "".
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::size_t length = end - start;
            if (length >= 1 && int64_t(length) <= int64_t(maxChars) && length > best.size())
                best = text.substr(start, length);
            start = end + 1;
        }
        if (!best.empty())
            out->Assign(best.c_str());
        else if (!text.empty())
            out->Assign(maxChars < 1 ? "" : text.substr(0, std::size_t(maxChars)).c_str());
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalized(const char* id, double* out)
{
    return WithParameter(id, [&](AAX_IParameter& p) {
        if (out == nullptr)
            return AAXResult::kNullObject;
        *out = p.GetNormalizedDefault();
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::SetParameterDefaultNormalized(const char* id, double value)
{
    return WithParameter(id, [&](AAX_IParameter& p) {
        p.SetNormalizedDefault(value);
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterKind(const char* id, int32_t* out)
{
    return WithParameter(id, [&](AAX_IParameter& p) {
        if (out == nullptr)
            return AAXResult::kNullObject;
        *out = p.GetKind();
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterOrientationFlags(const char* id, int32_t* out)
{
    return WithParameter(id, [&](AAX_IParameter& p) {
        if (out == nullptr)
            return AAXResult::kNullObject;
        *out = p.GetOrientationFlags();
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::FindParameter(const char* id, AAX_IParameter** out)
{
    if (out == nullptr)
        return AAXResult::kNullObject;
    *out = nullptr;
    // out is cleared before the lookup, so an unknown ID leaves it null.
    return WithParameter(id, [&](AAX_IParameter& p) {
        *out = &p;
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::FindParameterIndex(const char* id, int32_t* out)
{
    return AAX_Guarded([&] {
        if (out == nullptr)
            return AAXResult::kNullObject;
        *out = parameterRegistry.IndexOfID(id);
        // A negative index from the registry means the ID is unknown; out keeps that index.
        return *out < 0 ? AAXResult::kUnknownParameter : AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterIDAtIndex(int32_t index, AAX_IString* out)
{
    return AAX_Guarded([&] {
        if (out == nullptr)
            return AAXResult::kNullObject;
        // The index is range-checked before ParameterAt is called.
        const AAX_IParameter* parameter =
            index >= 0 && index < parameterRegistry.Count() ? parameterRegistry.ParameterAt(index) : nullptr;
        out->Assign(parameter != nullptr ? parameter->Identifier() : "");
        return parameter != nullptr ? AAXResult::kSuccess : AAXResult::kUnknownParameter;
    });
}

AAX_Result AAX_CEffectParameters::QueryParameterValueInfo(const char*, int32_t, int32_t* out)
{
    if (out != nullptr)
        *out = 0;
    // out is set to 0, and the call reports kNotImplemented.
    return AAXResult::kNotImplemented;
}

AAX_Result AAX_CEffectParameters::ParseParameterText(const char* id, double* out, const AAX_IString& text)
{
    return WithParameter(id, [&](AAX_IParameter& p) {
        double value = 0.0;
        // A null out or a failed parse answers kBadText and leaves out unchanged.
        if (out == nullptr || !p.ParseNormalized(AAX_CString(text), &value))
            return AAXResult::kBadText;
        *out = value;
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::FormatParameterNormalized(const char* id, double value, AAX_IString* out,
                                                            int32_t maxChars)
{
    return WithParameter(id, [&](AAX_IParameter& p) {
        AAX_CString text;
        // A null out or a failed format answers kBadText.
        if (out == nullptr || !p.FormatNormalized(value, maxChars, &text))
            return AAXResult::kBadText;
        *out = text;
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterValueText(const char* id, AAX_IString* out, int32_t maxChars)
{
    return WithParameter(id, [&](AAX_IParameter& p) {
        if (out == nullptr)
            return AAXResult::kBadText;
        AAX_CString text;
        p.GetValueText(maxChars, &text);
        *out = text;
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::GetParameterNormalized(const char* id, double* out)
{
    return WithParameter(id, [&](AAX_IParameter& p) {
        if (out == nullptr)
            return AAXResult::kNullObject;
        *out = p.GetNormalized();
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::RequestParameterNormalized(const char* id, double value)
{
    return WithParameter(id, [&](AAX_IParameter& p) {
        // A value that is not a number would be stored and read back as one: the parameter keeps its own.
        if (std::isfinite(value))
            p.SetNormalized(value);
        return AAXResult::kSuccess;
    });
}

// Reads the current normalized value, adds delta and clamps the sum to [0, 1] before calling set:
// 0.9 with delta 0.25 gives 1.15, which is sent as 1.0. A read error is returned as it came. A NaN
// delta survives both std::min and std::max and is then dropped by the setter's finite check.
AAX_Result AAX_CEffectParameters::ApplyDelta(const char* id, double delta,
                                             AAX_Result (AAX_CEffectParameters::*set)(const char*, double))
{
    double current = 0.0;
    const AAX_Result got = GetParameterNormalized(id, &current);
    if (got != AAXResult::kSuccess)
        return got;
    return (this->*set)(id, std::max(std::min(current + delta, 1.0), 0.0));
}

AAX_Result AAX_CEffectParameters::RequestParameterNormalizedDelta(const char* id, double delta)
{
    return ApplyDelta(id, delta, &AAX_CEffectParameters::RequestParameterNormalized);
}

AAX_Result AAX_CEffectParameters::BeginParameterTouch(const char* id)
{
    return WithParameter(id, [&](AAX_IParameter& p) {
        p.Touch();
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::EndParameterTouch(const char* id)
{
    return WithParameter(id, [&](AAX_IParameter& p) {
        p.ReleaseTouch();
        return AAXResult::kSuccess;
    });
}

AAX_Result AAX_CEffectParameters::ApplyParameterNormalized(const char* id, double value)
{
    return WithParameter(id, [&](AAX_IParameter& p) {
        // A non-finite value is dropped without marking anything dirty or counting a change.
        if (!std::isfinite(value))
            return AAXResult::kSuccess;
        p.ApplyNormalized(value);
        const AAX_Result marked = packetDispatcher.MarkDirty(id);
        // The change is counted even when MarkDirty fails, and MarkDirty's result is what the host
        // gets.
        ++changeCount;
        return marked;
    });
}

AAX_Result AAX_CEffectParameters::ApplyParameterNormalizedDelta(const char* id, double delta)
{
    return ApplyDelta(id, delta, &AAX_CEffectParameters::ApplyParameterNormalized);
}

AAX_Result AAX_CEffectParameters::PostDirtyPackets()
{
    return AAX_Guarded([&] { return packetDispatcher.PostDirty(); });
}

AAX_Result AAX_CEffectParameters::ClearFieldData(int32_t, void* data, uint32_t size)
{
    // The field index is not used; size bytes from data are zeroed.
    if (data != nullptr)
        std::memset(data, 0, size);
    return AAXResult::kSuccess;
}

// Only the controls-state chunk is offered.
AAX_Result AAX_CEffectParameters::GetChunkCount(int32_t* out)
{
    if (out == nullptr)
        return AAXResult::kNullObject;
    *out = 1;
    return AAXResult::kSuccess;
}

AAX_Result AAX_CEffectParameters::GetChunkIDAt(int32_t index, uint32_t* out)
{
    if (out == nullptr)
        return AAXResult::kNullObject;
    *out = index == 0 ? AAX_ControlsStateChunkID : 0;
    // Any index but 0 gets ID 0 and kBadChunkIndex.
    return index == 0 ? AAXResult::kSuccess : AAXResult::kBadChunkIndex;
}

AAX_CControlsStateChunk AAX_CEffectParameters::ControlsState()
{
    // A fresh view over the owner's fields is made on each call, so the chunkByteSize from
    // GetChunkByteSize persists for the WriteChunk that follows.
    return AAX_CControlsStateChunk(chunkParser, parameterRegistry, chunkExcludedIDs, chunkByteSize);
}

AAX_Result AAX_CEffectParameters::GetChunkByteSize(uint32_t chunkID, uint32_t* out)
{
    return AAX_Guarded([&] {
        return ControlsState().GetChunkByteSize(chunkID, out);
    });
}

AAX_Result AAX_CEffectParameters::WriteChunk(uint32_t chunkID, AAX_ChunkBlock* record)
{
    return AAX_Guarded([&] {
        return ControlsState().WriteChunk(chunkID, record);
    });
}

AAX_Result AAX_CEffectParameters::ReadChunk(uint32_t chunkID, const AAX_ChunkBlock* record)
{
    return AAX_Guarded([&] {
        return ControlsState().ReadChunk(chunkID, record);
    });
}

AAX_Result AAX_CEffectParameters::CompareChunkWithCurrent(const AAX_ChunkBlock* record, bool* equal)
{
    return AAX_Guarded([&] {
        return ControlsState().CompareChunkWithCurrent(record, equal);
    });
}

AAX_Result AAX_CEffectParameters::GetChangeCount(int32_t* out)
{
    if (out == nullptr)
        return AAXResult::kNullObject;
    // out is written only while the count is non-negative.
    if (changeCount >= 0)
        *out = changeCount;
    return AAXResult::kSuccess;
}

AAX_Result AAX_CEffectParameters::Unnamed43(AAX_PassThrough, AAX_PassThrough, AAX_PassThrough, int32_t* out)
{
    if (out != nullptr)
        *out = 0;
    return AAXResult::kSuccess;
}

void AAX_CEffectParameters::ExcludeFromChunk(const char* identifier)
{
    // A null identifier is ignored, and the set keeps one copy of a repeated identifier.
    if (identifier != nullptr)
        chunkExcludedIDs.insert(identifier);
}
