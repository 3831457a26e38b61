#pragma once
// Reference-counted base of the library's host-visible objects: one atomic count shared by every interface the
// object hands out, identifier lookup, and a place in the module's live-object count (what ACFCanUnloadNow reports).
#include "IACFUnknown.h"

#include <atomic>
#include <cstdint>

// Number of CACFUnknown objects alive in this module; constant-initialised, so nothing runs at load or unload.
extern std::atomic<int32_t> sLiveObjectCount;

class CACFUnknown {
public:
    CACFUnknown();
    CACFUnknown(const CACFUnknown&) = delete;
    CACFUnknown& operator=(const CACFUnknown&) = delete;
    virtual ~CACFUnknown();

    virtual AAX_Result ReservedHook() { return AAXResult::kSuccess; }
    // Runs just before the last Release deletes the object.
    virtual void BeforeDelete() {}
    virtual void DeleteSelf() { delete this; }
    // Answers the IACFUnknown identifier with the private unknown; everything else is not supported.
    virtual AAX_Result PrivateQueryInterface(const ACFUID& id, void** out);
    virtual uint32_t PrivateAddRef();
    virtual uint32_t PrivateRelease();

    // The unknown to which a host-facing interface delegates its three operations.
    IACFUnknown* GetControllingUnknown() const { return mControllingUnknown; }
    IACFUnknown* GetPrivateUnknown() { return &mPrivateUnknown; }
    int32_t GetRefCount() const { return mRefCount.load(); }

private:
    class PrivateUnknown final : public IACFUnknown {
    public:
        explicit PrivateUnknown(CACFUnknown* owner) : mOwner(owner) {}
        AAX_Result QueryInterface(const ACFUID& id, void** out) override;
        uint32_t AddRef() override;
        uint32_t Release() override;

    private:
        CACFUnknown* mOwner;
    };

    std::atomic<int32_t> mRefCount{0};
    IACFUnknown* mControllingUnknown;
    PrivateUnknown mPrivateUnknown;
};

// Combines a host-facing interface (first base) with CACFUnknown (second base): the interface's own
// QueryInterface, AddRef and Release go to the controlling unknown, so every pointer shares one count.
template <class HostFacing>
class ACFObject : public HostFacing, public CACFUnknown {
public:
    AAX_Result QueryInterface(const ACFUID& id, void** out) override
    {
        return GetControllingUnknown()->QueryInterface(id, out);
    }
    uint32_t AddRef() override { return GetControllingUnknown()->AddRef(); }
    uint32_t Release() override { return GetControllingUnknown()->Release(); }

protected:
    // Hands out the host-facing interface with a reference added: the answer to the object's own identifiers.
    AAX_Result AnswerHostFacing(void** out)
    {
        *out = static_cast<HostFacing*>(this);
        static_cast<HostFacing*>(this)->AddRef();
        return AAXResult::kSuccess;
    }
};
