#pragma once
// The creation procedure a plug-in registers with AddCreateProc: builds one object and hands the host its
// host-facing interface with no reference added. No exception reaches the host: a failure gives null.
#include "IACFUnknown.h"

template <class Object, class HostFacing>
IACFUnknown* ACFCreateProc() noexcept
{
    try {
        return static_cast<HostFacing*>(new Object());
    } catch (...) {
        return nullptr;
    }
}
