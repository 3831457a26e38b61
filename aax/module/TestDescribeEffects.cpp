// Stand-in description hook until the plug-in adapter describes the real effect: it describes the plug-in's
// identity with one component and registers two creation procedures for small stand-in objects, so a host can
// exercise registration, object lifetime and the live count. BH_AAX_TEST_DESCRIPTION=fail makes it answer -20004
// after describing, =throw makes it throw.
#include "ACFCreateProc.h"
#include "ACFModule.h"
#include "CACFUnknown.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

constexpr ACFUID kEffectParametersIds[] = {
    ACFUIDFromText("{964E333D-334C-533F-C2C7-3834C3C23E3E}"),
    ACFUIDFromText("{F1F47D06-308F-4CC5-9C7C-50A83F8AB813}"),
    ACFUIDFromText("{D2540E9D-9163-42BB-A6FD-81E10EA32498}"),
};
constexpr ACFUID kEffectGUIId = ACFUIDFromText("{964E323D-424C-5E1A-2227-282423222E1E}");

class StandInEffectParameters final : public ACFObject<IACFUnknown> {
public:
    // A non-null out with a listed id is answered through AnswerHostFacing. A null out or an
    // unlisted id goes to CACFUnknown's own lookup, which then decides the result.
    AAX_Result PrivateQueryInterface(const ACFUID& id, void** out) override
    {
        if (out != nullptr)
            for (const ACFUID& known : kEffectParametersIds)
                if (id == known)
                    return AnswerHostFacing(out);
        return CACFUnknown::PrivateQueryInterface(id, out);
    }
};

class StandInEffectGUI final : public ACFObject<IACFUnknown> {
public:
    AAX_Result PrivateQueryInterface(const ACFUID& id, void** out) override
    {
        // Same pattern as the parameters object, but with the single GUI id.
        if (out != nullptr && id == kEffectGUIId)
            return AnswerHostFacing(out);
        return CACFUnknown::PrivateQueryInterface(id, out);
    }
};

// Registered as the component's process callback; it leaves every buffer it is given untouched.
void ProcessNothing(void** const*, const void*) {}

} // namespace

// Returns kNullObject when the collection or its new effect descriptor is missing, before anything
// is described or traced.
AAX_Result DescribeEffects(AAX_ICollection* collection)
{
    if (collection == nullptr)
        return AAXResult::kNullObject;
    AAX_IEffectDescriptor* effect = collection->CreateEffectDescriptor();
    if (effect == nullptr)
        return AAXResult::kNullObject;
    TraceToHost(0x08000000, "describing %s", "com.halvorn.QZT1");

    effect->AddDisplayName("Brine Hammer");
    effect->AddCategoryBits(64);
    effect->AddCreateProc(&ACFCreateProc<StandInEffectParameters, IACFUnknown>, 0);
    effect->AddCreateProc(&ACFCreateProc<StandInEffectGUI, IACFUnknown>, 1);

    AAX_IComponentDescriptor* component = effect->CreateComponentDescriptor();
    component->DeclareInputBuffers(0);
    component->DeclareOutputBuffers(1);
    component->DeclareBlockLength(2);
    component->DeclareHostDataPort(3, 4, 1);
    AAX_IPropertyMap* properties = component->CreatePropertyMap();
    properties->AddProperty(11, 1);
    // The property map is filled before it is handed to the callback registration. The component
    // is added to the effect only after all its declarations.
    component->RegisterProcessCallback(&ProcessNothing, properties, nullptr, nullptr, nullptr);
    effect->AddComponentDescriptor(component);

    // The effect is added under the same identifier that the trace above reports.
    collection->AddEffectDescriptor("com.halvorn.QZT1", effect);
    collection->SetManufacturer("Halvorn");
    collection->AppendPackageName("Simulation of the Quill Storm\xC2\xAE overdrive stomp box");
    collection->AppendPackageName("Brine Hammer 1.2");
    collection->AssignPackageVersion(0x10200);

    // The scenario is read after the collection is fully filled, so the fail and throw cases both
    // leave a complete description behind. An unset variable or any other value gives success.
    const char* scenario = std::getenv("BH_AAX_TEST_DESCRIPTION");
    if (scenario != nullptr && std::strcmp(scenario, "fail") == 0)
        return AAXResult::kNullObject;
    if (scenario != nullptr && std::strcmp(scenario, "throw") == 0)
        throw std::runtime_error("description failed");
    return AAXResult::kSuccess;
}
