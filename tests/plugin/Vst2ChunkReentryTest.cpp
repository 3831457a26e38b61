// The built VST 2 plug-in restoring a chunk for a host that asks for the chunk whenever it is told of a
// parameter change: on the thread that restores, or on another one that the host's callback waits for.
// The restore must return, and every chunk handed out meanwhile must be a whole state, before or after.
#include "VstPlugin.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vsthost;

const VstLibrary& library()
{
    static VstLibrary lib(BH_PLUGIN_PATH);
    return lib;
}

enum class Asker { sameThread, joinedThread };

// The host's side: which record it asks, and how, when told of a change; what it got back.
struct AskingHost {
    std::atomic<AEffect*> effect{nullptr};
    std::atomic<Asker> asker{Asker::sameThread};
    std::mutex lock;
    std::vector<std::vector<char>> chunks;
};
AskingHost asking;

intptr_t askOnAutomate(AEffect* e, int opcode, int index, intptr_t value, void* ptr, float opt)
{
    if (opcode != audioMasterAutomate || e == nullptr || e != asking.effect.load())
        return basicHostCallback(e, opcode, index, value, ptr, opt);
    const auto ask = [e] {
        void* data = nullptr;
        const intptr_t size = e->dispatcher(e, effGetChunk, 0, 0, &data, 0.0f);
        std::vector<char> chunk;
        if (data != nullptr && size > 0)
            chunk.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
        const std::lock_guard<std::mutex> lock(asking.lock);
        asking.chunks.push_back(std::move(chunk));
    };
    if (asking.asker.load() == Asker::sameThread)
        ask();
    else
        std::thread(ask).join(); // an undo or autosave thread the host waits for
    return 0;
}

// Each parameter's stored value by id, read from the chunk's text: `<PARAM id="..." value="..."/>`.
std::map<std::string, std::string> storedValues(const std::vector<char>& chunk)
{
    const std::string text(chunk.begin(), chunk.end());
    std::map<std::string, std::string> values;
    const std::string open = "<PARAM id=\"", valueAttribute = "\" value=\"";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const size_t idStart = at + open.size();
        const size_t idEnd = text.find('"', idStart);
        if (idEnd == std::string::npos || text.compare(idEnd, valueAttribute.size(), valueAttribute) != 0)
            continue;
        const size_t valueStart = idEnd + valueAttribute.size();
        const size_t valueEnd = text.find('"', valueStart);
        if (valueEnd != std::string::npos)
            values[text.substr(idStart, idEnd - idStart)] = text.substr(valueStart, valueEnd - valueStart);
    }
    return values;
}

TEST(Vst2ChunkReentry, AChunkAskedForWhileARestoreTellsTheHostIsAWholeStateAndTheRestoreReturns)
{
    for (const Asker asker : {Asker::sameThread, Asker::joinedThread}) {
        SCOPED_TRACE(asker == Asker::sameThread ? "same thread" : "joined thread");
        VstPlugin p(library(), &askOnAutomate);
        const auto setAll = [&p](float normalised) {
            for (int index = 0; index < p.numParameters(); ++index)
                p.setParameter(index, normalised);
        };
        setAll(1.0f);
        const auto after = storedValues(p.state());
        setAll(0.0f);
        const auto before = storedValues(p.state());
        ASSERT_EQ(before.size(), 8u);
        ASSERT_EQ(after.size(), 8u);
        for (const auto& [id, value] : before)
            ASSERT_NE(after.at(id), value) << id << ": every parameter changes in the restore";

        {
            const std::lock_guard<std::mutex> lock(asking.lock);
            asking.chunks.clear();
        }
        asking.asker = asker;
        // As an undo does: the chunk the restoring thread got while the values were the later ones, its
        // memory handed straight back.
        {
            // A restore that never returns ends the test program with a failure instead of hanging the suite.
            const Watchdog watchdog(std::chrono::seconds(20), "the restore");
            setAll(1.0f);
            void* data = nullptr;
            const intptr_t size = p.dispatch(effGetChunk, 0, 0, &data);
            setAll(0.0f);
            asking.effect = &p.effect();
            p.dispatch(effSetChunk, 0, size, data);
            asking.effect = nullptr;
        }

        EXPECT_EQ(storedValues(p.state()), after) << "the restore took effect";
        const std::lock_guard<std::mutex> lock(asking.lock);
        EXPECT_GE(asking.chunks.size(), 1u) << "the host was told of the changes";
        for (const auto& chunk : asking.chunks) {
            const auto values = storedValues(chunk);
            EXPECT_TRUE(values == before || values == after) << std::string(chunk.begin(), chunk.end());
        }
    }
}

} // namespace
