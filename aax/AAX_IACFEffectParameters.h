/*
 * Declares the interface through which the host calls the plug-in's parameter side: a base class
 * for operations 4 to 40 and two derived classes that append 41 to 45 and 46 to 50. The host calls
 * through table slots, so order n sits at slot n minus 1, and adding, removing or reordering a
 * declaration shifts every later slot. The unnamed operations fill their slots so the named ones
 * after them keep their positions. Destructors are protected and non-virtual, so no pointer to
 * these interfaces can be deleted, and no slot is added for them.
 */
#pragma once
// The effect-parameters interface the host calls, in its three versions: one table of fifty operations in the
// host's order (the numbers below; QueryInterface is 1, at table slot 0). No virtual destructor, so nothing else
// takes a slot. Version 2
// adds the five operations from order 41, version 3 the five from order 46 (the split is ours: the host reaches
// every version through the same table). The unnamed operations are the host's; their arguments are not read.
#include "AAX_ChunkBlock.h"
#include "HostInterfacePtr.h"

class AAX_IParameter;
class AAX_IString;

// Orders 1 to 3 come from IACFUnknown, so Initialize, the first operation declared here, is order
// 4 at slot 3.
class AAX_IACFEffectParameters : public IACFUnknown {
public:
    virtual AAX_Result Initialize(IACFUnknown* hostController) = 0;                                       // 4
    virtual AAX_Result Uninitialize() = 0;                                                              // 5
    // Data and size arrive together, so a handler should read at most size bytes from data.
    virtual AAX_Result HandleNotification(uint32_t type, const void* data, uint32_t size) = 0;          // 6
    virtual AAX_Result GetParameterCount(int32_t* count) = 0;                                           // 7
    virtual AAX_Result GetMasterBypassParameterID(AAX_IString* out) = 0;                                // 8
    virtual AAX_Result IsParameterAutomatable(const char* id, bool* out) = 0;                           // 9
    virtual AAX_Result GetParameterStepCount(const char* id, int32_t* out) = 0;                         // 10
    virtual AAX_Result GetParameterFullName(const char* id, AAX_IString* out) = 0;                      // 11
    virtual AAX_Result GetParameterShortName(const char* id, AAX_IString* out, int32_t maxChars) = 0;   // 12
    virtual AAX_Result GetParameterDefaultNormalized(const char* id, double* out) = 0;                  // 13
    virtual AAX_Result SetParameterDefaultNormalized(const char* id, double value) = 0;                 // 14
    virtual AAX_Result GetParameterKind(const char* id, int32_t* out) = 0;                              // 15
    virtual AAX_Result GetParameterOrientationFlags(const char* id, int32_t* out) = 0;                  // 16
    virtual AAX_Result FindParameter(const char* id, AAX_IParameter** out) = 0;                         // 17
    virtual AAX_Result FindParameterIndex(const char* id, int32_t* out) = 0;                            // 18
    virtual AAX_Result GetParameterIDAtIndex(int32_t index, AAX_IString* out) = 0;                      // 19
    virtual AAX_Result QueryParameterValueInfo(const char* id, int32_t selector, int32_t* out) = 0;     // 20
    // Text comes last here, while in FormatParameterNormalized out comes before maxChars; argument
    // order is part of the host's calling contract and must stay as declared.
    virtual AAX_Result ParseParameterText(const char* id, double* out, const AAX_IString& text) = 0;    // 21
    virtual AAX_Result FormatParameterNormalized(const char* id, double value, AAX_IString* out,
                                                 int32_t maxChars) = 0;                                 // 22
    virtual AAX_Result GetParameterValueText(const char* id, AAX_IString* out, int32_t maxChars) = 0;   // 23
    virtual AAX_Result GetParameterNormalized(const char* id, double* out) = 0;                         // 24
    // Request and Apply are separate operations (25 and 30), each with a delta form;
    // AAX_CParameter likewise separates asking the host for a change from ApplyNormalized, which
    // stores the value.
    virtual AAX_Result RequestParameterNormalized(const char* id, double value) = 0;                    // 25
    virtual AAX_Result RequestParameterNormalizedDelta(const char* id, double delta) = 0;               // 26
    virtual AAX_Result BeginParameterTouch(const char* id) = 0;                                         // 27
    virtual AAX_Result EndParameterTouch(const char* id) = 0;                                           // 28
    // Keeps slot 28 filled; without it, ApplyParameterNormalized and every later operation would
    // move up one slot.
    virtual AAX_Result Unnamed29(AAX_PassThrough) = 0;                                                  // 29
    virtual AAX_Result ApplyParameterNormalized(const char* id, double value) = 0;                      // 30
    virtual AAX_Result ApplyParameterNormalizedDelta(const char* id, double delta) = 0;                 // 31
    virtual AAX_Result PostDirtyPackets() = 0;                                                          // 32
    // AAXHost::Field notes that the Instance field and, in a plug-in without meters, the Meters
    // placeholder are set or zeroed through this call.
    virtual AAX_Result ClearFieldData(int32_t fieldIndex, void* data, uint32_t size) = 0;               // 33
    virtual AAX_Result GetChunkCount(int32_t* out) = 0;                                                 // 34
    virtual AAX_Result GetChunkIDAt(int32_t index, uint32_t* out) = 0;                                  // 35
    // The chunk calls work with AAX_ChunkBlock records, whose data starts AAX_ChunkBlockHeadSize
    // (56) bytes past the start of the record.
    virtual AAX_Result GetChunkByteSize(uint32_t chunkID, uint32_t* out) = 0;                           // 36
    virtual AAX_Result WriteChunk(uint32_t chunkID, AAX_ChunkBlock* record) = 0;                        // 37
    virtual AAX_Result ReadChunk(uint32_t chunkID, const AAX_ChunkBlock* record) = 0;                   // 38
    virtual AAX_Result CompareChunkWithCurrent(const AAX_ChunkBlock* record, bool* equal) = 0;          // 39
    virtual AAX_Result GetChangeCount(int32_t* out) = 0;                                                // 40

protected:
    ~AAX_IACFEffectParameters() = default;
};

// Single inheritance extends the same table, so Unnamed41 is order 41 at slot 40, right after
// GetChangeCount.
class AAX_IACFEffectParameters_V2 : public AAX_IACFEffectParameters {
public:
    virtual AAX_Result Unnamed41(AAX_PassThrough) = 0;                                                  // 41
    virtual AAX_Result Unnamed42(AAX_PassThrough) = 0;                                                  // 42
    virtual AAX_Result Unnamed43(AAX_PassThrough, AAX_PassThrough, AAX_PassThrough, int32_t* out) = 0;  // 43
    virtual AAX_Result Unnamed44(AAX_PassThrough) = 0;                                                  // 44
    virtual AAX_Result Unnamed45(AAX_PassThrough) = 0;                                                  // 45

protected:
    ~AAX_IACFEffectParameters_V2() = default;
};

// Appends orders 46 to 50, completing the table of fifty orders at slots 0 to 49.
class AAX_IACFEffectParameters_V3 : public AAX_IACFEffectParameters_V2 {
public:
    virtual AAX_Result Unnamed46(AAX_PassThrough) = 0;                                                  // 46
    virtual AAX_Result Unnamed47(AAX_PassThrough) = 0;                                                  // 47
    virtual AAX_Result Unnamed48(AAX_PassThrough) = 0;                                                  // 48
    virtual AAX_Result Unnamed49(AAX_PassThrough) = 0;                                                  // 49
    virtual AAX_Result Unnamed50(AAX_PassThrough) = 0;                                                  // 50

protected:
    ~AAX_IACFEffectParameters_V3() = default;
};
