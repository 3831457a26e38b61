#pragma once
// The process-wide lock that keeps turns, transactions and the building or tearing down of graphs from
// overlapping: the engine's queue and the successor lists are shared by every graph in the process.
#include <mutex>
#include <new>

namespace react {
namespace impl {

// Recursive because a transaction function may start a nested transaction and because releasing one node
// may release the nodes it owns. Never destroyed: a node released during static destruction still locks it.
inline std::recursive_mutex& GraphMutex() {
    alignas(std::recursive_mutex) static unsigned char storage[sizeof(std::recursive_mutex)];
    static std::recursive_mutex* const mutex = new (storage) std::recursive_mutex;
    return *mutex;
}

// True while this thread commits inputs or propagates: a node function must not start another turn.
inline thread_local bool turnRunningOnThisThread = false;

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
