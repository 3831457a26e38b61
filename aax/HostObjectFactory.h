#pragma once
// Reaching the host's object factory, through which the library creates host collections, descriptors,
// property maps and host services.
#include "HostInterfacePtr.h"

constexpr ACFUID IID_HostObjectFactory = ACFUIDFromText("{382B6A96-7FD0-11D6-BCFE-00306542A024}");

// Asks host for its factory into `factory`. False when there is no host or it does not answer (the caller's
// wrapper then stays without host interfaces); throws kNullHostInterface when the host answers success with a
// null pointer.
bool QueryHostFactory(IACFUnknown* host, HostInterfacePtr& factory);

// Factory method 3 with no outer object; the creation result is ignored, only what lands in `into` counts.
void CreateHostObject(const HostInterfacePtr& factory, const ACFUID& classId, const ACFUID& interfaceId,
                      HostInterfacePtr& into);

// Asks host's factory for the first version of a host object into `first`, then that object for its second
// version into `second`. Either stays empty when the host does not provide it.
void CreateHostObjectWithV2(IACFUnknown* host, const ACFUID& classId, const ACFUID& firstId, const ACFUID& secondId,
                            HostInterfacePtr& first, HostInterfacePtr& second);
