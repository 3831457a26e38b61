// Costs of the host's parameter traffic on one effect with this plug-in's nine parameters: an applied
// value with its packet post, a lookup, and the settings chunk written and restored.
#include "AAX_CBinaryDisplayDelegate.h"
#include "AAX_CBinaryTaperDelegate.h"
#include "AAX_CControlsStateChunk.h"
#include "AAX_CLinearTaperDelegate.h"
#include "AAX_CNumberDisplayDelegate.h"
#include "AAX_CPacketDispatcher.h"
#include "AAX_CParameter.h"
#include "AAX_CParameterRegistry.h"
#include "StubController.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Each packet is accepted and answered with 0 without going anywhere; DoNotOptimize keeps the
// packet data live so filling it is still measured.
class NullController : public StubController {
public:
    AAX_Result SendPacket(uint32_t, const void* data, uint32_t) override
    {
        benchmark::DoNotOptimize(data);
        return 0;
    }
};

// Nine parameters: a bool bypass and eight floats, each defaulting to 0.5 on a linear 0 to 1
// taper; the effect is its own parameter finder for the dispatcher.
struct Effect : AAX_IParameterFinder {
    Effect()
    {
        registry.AddParameter(new AAX_CParameter<bool>("MasterBypassID", AAX_CString("Master Bypass"), false,
                                                       AAX_CBinaryTaperDelegate<bool>(),
                                                       AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true));
        for (const char* id : {"global_in_level", "global_out_level", "stomp1_on", "stomp1_drive", "stomp1_tone",
                               "stomp1_level", "ovrsampling_type", "stereo_proc"})
            registry.AddParameter(new AAX_CParameter<float>(id, AAX_CString(id), 0.5f,
                                                            AAX_CLinearTaperDelegate<float, 0>(0.0f, 1.0f),
                                                            AAX_CNumberDisplayDelegate<float, 3, 0>(), true));
        // Bypass is kept out of the settings chunk, so the chunk covers only the eight float
        // parameters.
        excluded.insert("MasterBypassID");
        dispatcher.Attach(&controller, this);
        // Bypass is the only parameter bound to a packet, so the dispatcher's work below has one
        // binding to handle.
        dispatcher.BindPacket("MasterBypassID", 3, AAX_CPacketHandler<AAX_CPacketDispatcher>(
                                                       &dispatcher, &AAX_CPacketDispatcher::FillSingleValuePacket));
    }
    // Unknown ids give a null parameter and a nonzero result.
    AAX_Result FindParameter(const char* id, AAX_IParameter** out) override
    {
        *out = registry.FindByID(id);
        return *out != nullptr ? 0 : -20001;
    }
    // A new chunk object over the shared parser, registry and excluded set on every call, so its
    // construction is part of each measured chunk step.
    AAX_CControlsStateChunk chunk() { return AAX_CControlsStateChunk(parser, registry, excluded, chunkByteSize); }

    NullController controller;
    AAX_CParameterRegistry registry;
    AAX_CPacketDispatcher dispatcher;
    AAX_CChunkDataParser parser;
    std::set<std::string> excluded;
    int32_t chunkByteSize = 0;
};

// Toggling each iteration makes every apply a real change before the bypass is marked dirty and
// posted.
void ApplyBypassAndPost(benchmark::State& state)
{
    Effect effect;
    bool on = false;
    for (auto _ : state) {
        on = !on;
        effect.registry.FindByID("MasterBypassID")->ApplyNormalized(on ? 1.0 : 0.0);
        effect.dispatcher.MarkDirty("MasterBypassID");
        benchmark::DoNotOptimize(effect.dispatcher.PostDirty());
    }
}
BENCHMARK(ApplyBypassAndPost);

// The seventh id registered, so the lookup passes earlier entries before it.
void FindByID(benchmark::State& state)
{
    Effect effect;
    for (auto _ : state)
        benchmark::DoNotOptimize(effect.registry.FindByID("stomp1_level"));
}
BENCHMARK(FindByID);

// Size is queried before each write, as a host does, then the write fills the fixed record.
void WriteChunk(benchmark::State& state)
{
    Effect effect;
    std::vector<uint8_t> record(AAX_ChunkBlockHeadSize + 204);
    auto* block = reinterpret_cast<AAX_ChunkBlock*>(record.data());
    for (auto _ : state) {
        uint32_t size = 0;
        effect.chunk().GetChunkByteSize(AAX_ControlsStateChunkID, &size);
        benchmark::DoNotOptimize(effect.chunk().WriteChunk(AAX_ControlsStateChunkID, block));
    }
}
BENCHMARK(WriteChunk);

// Written once before the loop, so every iteration restores the same record.
void ReadChunk(benchmark::State& state)
{
    Effect effect;
    std::vector<uint8_t> record(AAX_ChunkBlockHeadSize + 204);
    auto* block = reinterpret_cast<AAX_ChunkBlock*>(record.data());
    uint32_t size = 0;
    effect.chunk().GetChunkByteSize(AAX_ControlsStateChunkID, &size);
    effect.chunk().WriteChunk(AAX_ControlsStateChunkID, block);
    for (auto _ : state)
        benchmark::DoNotOptimize(effect.chunk().ReadChunk(AAX_ControlsStateChunkID, block));
}
BENCHMARK(ReadChunk);

} // namespace

BENCHMARK_MAIN();
