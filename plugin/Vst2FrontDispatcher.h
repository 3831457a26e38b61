#pragma once
// The VST 2 deliverable's effect record as the host sees it: a thin layer in front of the framework's
// wrapper that handles the opcodes the installed interface header has no number for (set bypass) and
// shields the wrapper from host calls it mishandles; everything else is forwarded unchanged.
#include <pluginterfaces/fst/aeffectx.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace bh {

class Vst2FrontDispatcher {
public:
    // Creates the framework's effect through its entry point and puts a front before it; null when the
    // framework declines. Creation and destruction of all instances are serialised.
    static AEffect* create(audioMasterCallback host);

private:
    Vst2FrontDispatcher(AEffect* framework, audioMasterCallback host);

    static Vst2FrontDispatcher& of(AEffect* effect) { return *static_cast<Vst2FrontDispatcher*>(effect->object); }
    static intptr_t dispatchCB(AEffect*, int opcode, int index, intptr_t value, void* ptr, float opt);
    static void processCB(AEffect*, float** inputs, float** outputs, int frames);
    static void setParameterCB(AEffect*, int index, float value);
    static float getParameterCB(AEffect*, int index);
    static intptr_t hostCB(AEffect* framework, int opcode, int index, intptr_t value, void* ptr, float opt);

    intptr_t dispatch(int opcode, int index, intptr_t value, void* ptr, float opt);
    intptr_t forward(int opcode, int index, intptr_t value, void* ptr, float opt);
    intptr_t parameterFromText(int index, const char* text);
    intptr_t getChunk(int index, void** data);
    intptr_t setChunk(int index, intptr_t size, void* data);
    // With chunkLock held by `lock`: also frameworkChunkLock, unless a restore runs.
    std::unique_lock<std::mutex> holdMakingUnlessRestoring(std::unique_lock<std::mutex>& lock);
    void copyFrameworkChunk(int index, std::vector<char>& into);
    size_t ourChunkBytesFrom(const void* data) const; // under chunkLock; 0 when data is no chunk of ours
    void copyRecordAfter(int opcode);
    void readLayout();
    void allocateScratch();
    void process(float** inputs, float** outputs, int frames);
    static void writeDry(float* const* in, int numIn, float** outputs, int numOut, int start, int frames);

    AEffect effect;           // the record the host holds; object points here
    AEffect* const framework; // the wrapper's own record, never shown to the host
    const audioMasterCallback host;

    // chunkLock guards the three below and is never held into the framework; frameworkChunkLock is held while
    // the framework makes a chunk, and no restore starts under it. Neither is held while the host is called.
    std::mutex chunkLock, frameworkChunkLock;
    std::map<std::thread::id, std::vector<char>> chunks; // each caller's last chunk, valid until its next call
    int restores = 0;            // restores running now
    std::vector<char> snapshot;  // while any runs, the state from before the first began
    std::atomic<bool> editorOpen{false}; // between an accepted effEditOpen and effEditClose

    // Audio-thread side: blocks are cut into pieces of at most `capacity` frames, the block size announced
    // at the last resume; scratch holds one piece per input and output channel. The host's pointer arrays
    // may be sized to the current layout, which the wrapper processes: only its channels are looked at.
    intptr_t announcedBlockSize = 1024;
    int capacity = 0;
    std::vector<float> scratch;
    std::atomic<int> layoutInputs{0}, layoutOutputs{0};
    std::atomic<bool> bypassRequested{false};
};

} // namespace bh
