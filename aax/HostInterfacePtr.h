#pragma once
// Calling the host by table position, and the owning holder in which every wrapper keeps a host interface.
#include "IACFUnknown.h"

#include <cstdint>

// One register-wide argument handed on unchanged, for host methods whose argument types this system never needs.
using AAX_PassThrough = uintptr_t;

// Calls host method `slot` (QueryInterface is 0) of a host interface. Host objects are tables of plain
// functions taking the object first; calling them as such keeps the library independent of how the host built them.
template <class R, class... A>
R CallHostMethod(IACFUnknown* itf, int slot, A... args)
{
    using Method = R (*)(IACFUnknown*, A...);
    void* const* table = *reinterpret_cast<void* const* const*>(itf);
    return reinterpret_cast<Method>(table[slot])(itf, args...);
}

inline AAX_Result HostQueryInterface(IACFUnknown* itf, const ACFUID& id, void** out)
{
    return CallHostMethod<AAX_Result, const ACFUID*, void**>(itf, 0, &id, out);
}
inline uint32_t HostAddRef(IACFUnknown* itf) { return CallHostMethod<uint32_t>(itf, 1); }
inline uint32_t HostRelease(IACFUnknown* itf) { return CallHostMethod<uint32_t>(itf, 2); }

class HostInterfacePtr {
public:
    HostInterfacePtr() = default;
    HostInterfacePtr(const HostInterfacePtr&) = delete;
    HostInterfacePtr& operator=(const HostInterfacePtr&) = delete;
    ~HostInterfacePtr() { ReleaseHostInterface(); }

    // Keeps itf with a reference of its own added (null keeps nothing).
    void AddRefAndKeep(IACFUnknown* itf)
    {
        ReleaseHostInterface();
        if (itf != nullptr)
            HostAddRef(itf);
        mItf = itf;
    }
    // Releases what is held and hands out the slot for the host to fill with a referenced pointer.
    void** Receive()
    {
        ReleaseHostInterface();
        return &mItf;
    }
    void ReleaseHostInterface()
    {
        if (mItf != nullptr) {
            IACFUnknown* itf = static_cast<IACFUnknown*>(mItf);
            mItf = nullptr;
            HostRelease(itf);
        }
    }

    IACFUnknown* Get() const { return static_cast<IACFUnknown*>(mItf); }
    explicit operator bool() const { return mItf != nullptr; }
    // The held interface; throws kNullHostInterface when there is none.
    IACFUnknown* Use() const
    {
        if (mItf == nullptr)
            throw AAX_Result(AAXResult::kNullHostInterface);
        return static_cast<IACFUnknown*>(mItf);
    }

private:
    void* mItf = nullptr;
};
