#pragma once
// The forwarding rule of every host-interface wrapper: an absent interface answers a fixed value without a call,
// a present one gets the arguments unchanged at its table position and its result is passed back unchanged.
#include "HostInterfacePtr.h"

template <class R, class... A>
R HostForwarder(const HostInterfacePtr& itf, int slot, R absent, A... args)
{
    if (!itf)
        return absent;
    return CallHostMethod<R, A...>(itf.Get(), slot, args...);
}
