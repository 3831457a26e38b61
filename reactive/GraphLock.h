#pragma once
// The process-wide lock that keeps turns, transactions and the building or tearing down of graphs from
// overlapping: the engine's queue and the successor lists are shared by every graph in the process.
#include <atomic>
#include <mutex>
#include <new>
#include <thread>

namespace react {
namespace impl {

// Recursive because a transaction function may start a nested transaction and because releasing one node
// may release the nodes it owns. Never destroyed: a node released during static destruction still locks it.
inline std::recursive_mutex& GraphMutex() {
    alignas(std::recursive_mutex) static unsigned char storage[sizeof(std::recursive_mutex)];
    static std::recursive_mutex* const mutex = new (storage) std::recursive_mutex;
    return *mutex;
}

// The thread that commits inputs or propagates, if one does: a node function must not start another turn. Set
// under the graph lock only. A thread id, not thread-local storage: a library loaded at run time gets that from
// the loader, allocated on each thread's first touch.
inline std::atomic<std::thread::id> turnThread{};

inline bool TurnRunningOnThisThread() {
    return turnThread.load() == std::this_thread::get_id();
}

} // namespace impl

// Holds the graph lock for its lifetime; a model holder may take it around building or releasing a whole graph.
class GraphLock {
public:
    GraphLock() : lock(impl::GraphMutex()) {}
    GraphLock(const GraphLock&) = delete;
    GraphLock& operator=(const GraphLock&) = delete;

private:
    std::lock_guard<std::recursive_mutex> lock;
};

} // namespace react
