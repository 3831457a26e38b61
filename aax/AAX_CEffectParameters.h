#pragma once
// Base of a plug-in's effect-parameters object: answers the host's parameter, packet, chunk and change-count
// operations from its registry, packet dispatcher and settings chunk, and talks to the host through the
// controller, transport and automation-delegate wrappers it creates in Initialize. A plug-in derives from it and
// registers its parameters in EffectInitHook.
#include "AAX_CChunkDataParser.h"
#include "AAX_CPacketDispatcher.h"
#include "AAX_CParameterRegistry.h"
#include "AAX_IEffectParameters.h"

#include <set>
#include <string>

class AAX_CControlsStateChunk;
class AAX_VAutomationDelegate;
class AAX_VController;
class AAX_VTransport;

// The master-bypass parameter's identifier, shared by every user in the process.
constexpr const char* cDefaultMasterBypassID = "MasterBypassID";

class AAX_CEffectParameters : public AAX_IEffectParameters, public AAX_IParameterFinder {
public:
    AAX_CEffectParameters();
    ~AAX_CEffectParameters() override;

    AAX_Result Initialize(IACFUnknown* hostController) override;
    AAX_Result Uninitialize() override;
    AAX_Result HandleNotification(uint32_t type, const void* data, uint32_t size) override;
    AAX_Result GetParameterCount(int32_t* count) override;
    AAX_Result GetMasterBypassParameterID(AAX_IString* out) override;
    AAX_Result IsParameterAutomatable(const char* id, bool* out) override;
    AAX_Result GetParameterStepCount(const char* id, int32_t* out) override;
    AAX_Result GetParameterFullName(const char* id, AAX_IString* out) override;
    AAX_Result GetParameterShortName(const char* id, AAX_IString* out, int32_t maxChars) override;
    AAX_Result GetParameterDefaultNormalized(const char* id, double* out) override;
    AAX_Result SetParameterDefaultNormalized(const char* id, double value) override;
    AAX_Result GetParameterKind(const char* id, int32_t* out) override;
    AAX_Result GetParameterOrientationFlags(const char* id, int32_t* out) override;
    // Also the packet dispatcher's way to its parameters.
    AAX_Result FindParameter(const char* id, AAX_IParameter** out) override;
    AAX_Result FindParameterIndex(const char* id, int32_t* out) override;
    AAX_Result GetParameterIDAtIndex(int32_t index, AAX_IString* out) override;
    AAX_Result QueryParameterValueInfo(const char* id, int32_t selector, int32_t* out) override;
    AAX_Result ParseParameterText(const char* id, double* out, const AAX_IString& text) override;
    AAX_Result FormatParameterNormalized(const char* id, double value, AAX_IString* out, int32_t maxChars) override;
    AAX_Result GetParameterValueText(const char* id, AAX_IString* out, int32_t maxChars) override;
    AAX_Result GetParameterNormalized(const char* id, double* out) override;
    AAX_Result RequestParameterNormalized(const char* id, double value) override;
    AAX_Result RequestParameterNormalizedDelta(const char* id, double delta) override;
    AAX_Result BeginParameterTouch(const char* id) override;
    AAX_Result EndParameterTouch(const char* id) override;
    AAX_Result Unnamed29(AAX_PassThrough) override { return AAXResult::kSuccess; }
    AAX_Result ApplyParameterNormalized(const char* id, double value) override;
    AAX_Result ApplyParameterNormalizedDelta(const char* id, double delta) override;
    AAX_Result PostDirtyPackets() override;
    AAX_Result ClearFieldData(int32_t fieldIndex, void* data, uint32_t size) override;
    AAX_Result GetChunkCount(int32_t* out) override;
    AAX_Result GetChunkIDAt(int32_t index, uint32_t* out) override;
    AAX_Result GetChunkByteSize(uint32_t chunkID, uint32_t* out) override;
    AAX_Result WriteChunk(uint32_t chunkID, AAX_ChunkBlock* record) override;
    AAX_Result ReadChunk(uint32_t chunkID, const AAX_ChunkBlock* record) override;
    AAX_Result CompareChunkWithCurrent(const AAX_ChunkBlock* record, bool* equal) override;
    AAX_Result GetChangeCount(int32_t* out) override;
    AAX_Result Unnamed41(AAX_PassThrough) override { return AAXResult::kSuccess; }
    AAX_Result Unnamed42(AAX_PassThrough) override { return AAXResult::kNotImplemented; }
    AAX_Result Unnamed43(AAX_PassThrough, AAX_PassThrough, AAX_PassThrough, int32_t* out) override;
    AAX_Result Unnamed44(AAX_PassThrough) override { return AAXResult::kSuccess; }
    AAX_Result Unnamed45(AAX_PassThrough) override { return AAXResult::kSuccess; }
    AAX_Result Unnamed46(AAX_PassThrough) override { return AAXResult::kNotImplemented; }
    AAX_Result Unnamed47(AAX_PassThrough) override { return AAXResult::kSuccess; }
    AAX_Result Unnamed48(AAX_PassThrough) override { return AAXResult::kSuccess; }
    AAX_Result Unnamed49(AAX_PassThrough) override { return AAXResult::kNotImplemented; }
    AAX_Result Unnamed50(AAX_PassThrough) override { return AAXResult::kNotImplemented; }

    // The derived class's registration step; runs inside Initialize once the wrappers exist.
    virtual AAX_Result EffectInitHook() { return AAXResult::kSuccess; }

    AAX_VController* Controller() const { return controller; }
    AAX_VTransport* Transport() const { return transport; }
    // Leaves the parameter out of the settings chunk; null is ignored.
    void ExcludeFromChunk(const char* identifier);

protected:
    int32_t changeCount = 0;

private:
    // Runs `use` on the registered parameter, or answers -20001.
    template <class Use>
    AAX_Result WithParameter(const char* id, Use&& use);
    AAX_Result ApplyDelta(const char* id, double delta, AAX_Result (AAX_CEffectParameters::*set)(const char*, double));
    void ReleaseHostWrappers();
    // The settings chunk 'elck' over this object's parameters, for one chunk operation.
    AAX_CControlsStateChunk ControlsState();

    int32_t chunkByteSize = 0;
    AAX_CChunkDataParser chunkParser;

protected:
    AAX_CPacketDispatcher packetDispatcher;
    AAX_CParameterRegistry parameterRegistry;

private:
    std::set<std::string> chunkExcludedIDs;
    AAX_VController* controller = nullptr;
    AAX_VTransport* transport = nullptr;
    AAX_VAutomationDelegate* automationDelegate = nullptr;
};
