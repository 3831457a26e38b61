#include "CACFUnknown.h"

std::atomic<int32_t> sLiveObjectCount{0};

CACFUnknown::CACFUnknown() : mControllingUnknown(&mPrivateUnknown), mPrivateUnknown(this)
{
    ++sLiveObjectCount;
}

CACFUnknown::~CACFUnknown()
{
    --sLiveObjectCount;
}

AAX_Result CACFUnknown::PrivateQueryInterface(const ACFUID& id, void** out)
{
    if (out == nullptr)
        return AAXResult::kNullObject;
    *out = nullptr;
    if (id == IID_IACFUnknown) {
        *out = &mPrivateUnknown;
        mPrivateUnknown.AddRef();
        return AAXResult::kSuccess;
    }
    return AAXResult::kNoInterface;
}

uint32_t CACFUnknown::PrivateAddRef()
{
    return uint32_t(++mRefCount);
}

uint32_t CACFUnknown::PrivateRelease()
{
    // Deletion is decided on the value the decrement itself produced, never on a second read.
    const int32_t count = --mRefCount;
    if (count == 0) {
        // Release is host-called: a failing hook must not keep the object alive or unwind into the host.
        try {
            BeforeDelete();
        } catch (...) {
        }
        DeleteSelf();
    }
    return uint32_t(count);
}

AAX_Result CACFUnknown::PrivateUnknown::QueryInterface(const ACFUID& id, void** out)
{
    // Host-called, and derived lookups may throw: no exception goes back into the host.
    try {
        return mOwner->PrivateQueryInterface(id, out);
    } catch (...) {
        return AAXResult::kUnexpected;
    }
}

uint32_t CACFUnknown::PrivateUnknown::AddRef()
{
    return mOwner->PrivateAddRef();
}

uint32_t CACFUnknown::PrivateUnknown::Release()
{
    return mOwner->PrivateRelease();
}
