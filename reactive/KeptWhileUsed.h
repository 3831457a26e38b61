#pragma once
// Process-wide objects that a host's threads may still be using as the process ends: such an object goes with its
// module when nothing uses it (an unload), and is left to the process's end otherwise.
#include <atomic>
#include <new>
#include <utility>

namespace react {

// Counts the live objects of the class that holds one as a member, copies and moves included.
template <typename Tag>
class UseCount {
public:
    UseCount() noexcept { ++count; }
    UseCount(const UseCount&) noexcept { ++count; }
    UseCount& operator=(const UseCount&) noexcept { return *this; }
    ~UseCount() { --count; }

    static bool Any() noexcept { return count.load() > 0; }

private:
    static inline std::atomic<int> count{0};
};

// A static's storage: the object is destroyed with the static only when `InUse` answers false.
template <typename T, bool (*InUse)()>
class KeptWhileUsed {
public:
    template <typename... Args>
    explicit KeptWhileUsed(Args&&... args) : object(::new (storage) T(std::forward<Args>(args)...)) {}
    KeptWhileUsed(const KeptWhileUsed&) = delete;
    KeptWhileUsed& operator=(const KeptWhileUsed&) = delete;
    ~KeptWhileUsed() {
        if (!InUse())
            object->~T();
    }

    T& get() const { return *object; }

private:
    alignas(T) unsigned char storage[sizeof(T)];
    T* const object;
};

} // namespace react
