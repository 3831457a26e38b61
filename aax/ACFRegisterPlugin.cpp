#include "ACFModule.h"
#include "AAX_VCollection.h"

using namespace AAXResult;

AAX_Result RegisterPluginImpl(IACFUnknown* host, IACFUnknown** out)
{
    if (out == nullptr)
        return kNullObject;
    // Null before anything can fail, so a host never finds a stale pointer after a failed registration.
    *out = nullptr;
    // The collection owns every wrapper the description makes; leaving this scope, also by an exception,
    // deletes them and drops every reference held on host objects.
    AAX_VCollection collection(host);
    AAX_Result result = DescribeEffects(&collection);
    if (result == kSuccess) {
        IACFUnknown* hostCollection = collection.HostCollection();
        if (hostCollection == nullptr
            || HostQueryInterface(hostCollection, IID_HostPluginDefinition, reinterpret_cast<void**>(out)) != kSuccess)
            result = kNullObject;
    }
    return result;
}
