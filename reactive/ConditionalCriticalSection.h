#pragma once
// Lock policy around an event buffer. Switched off in this domain: no mutex is held and no lock is taken,
// since the graph lock already keeps turns apart.
#include <tbb/spin_mutex.h>

#include <utility>

namespace react::impl {

template <typename Mutex, bool isEnabled>
class ConditionalCriticalSection;

template <typename Mutex>
class ConditionalCriticalSection<Mutex, false> {
public:
    template <typename F>
    decltype(auto) Access(F&& f) const {
        return std::forward<F>(f)();
    }
};

template <typename Dom>
class BufferClearAccessPolicy : public ConditionalCriticalSection<tbb::spin_mutex, false> {};

} // namespace react::impl
