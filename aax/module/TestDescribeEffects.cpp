// Stand-in description hook until the plug-in adapter describes the real effect: it describes the plug-in's
// identity with one component and registers two creation procedures for small stand-in objects, so a host can
// exercise registration, object lifetime and the live count. Built with BH_AAX_TEST_SCENARIOS (the test module
// only), BH_AAX_TEST_DESCRIPTION=fail makes it answer -20004 after describing and =throw makes it throw; the
// deliverable reads no environment.
#include "ACFCreateProc.h"
#include "ACFModule.h"
#include "ACFObjectIds.h"
#include "CACFUnknown.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

constexpr ACFUID kEffectParametersIds[] = {IID_EffectParameters, IID_EffectParametersV2, IID_EffectParametersV3};

class StandInEffectParameters final : public ACFObject<IACFUnknown> {
public:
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
        if (out != nullptr && id == IID_EffectGUI)
            return AnswerHostFacing(out);
        return CACFUnknown::PrivateQueryInterface(id, out);
    }
};

void ProcessNothing(void** const*, const void*) {}

} // namespace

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
    component->RegisterProcessCallback(&ProcessNothing, properties, nullptr, nullptr, nullptr);
    effect->AddComponentDescriptor(component);

    collection->AddEffectDescriptor("com.halvorn.QZT1", effect);
    collection->SetManufacturer("Halvorn");
    collection->AppendPackageName("Simulation of the Quill Storm\xC2\xAE overdrive stomp box");
    collection->AppendPackageName("Brine Hammer 1.2");
    collection->AssignPackageVersion(0x10200);

#ifdef BH_AAX_TEST_SCENARIOS
    const char* scenario = std::getenv("BH_AAX_TEST_DESCRIPTION");
    if (scenario != nullptr && std::strcmp(scenario, "fail") == 0)
        return AAXResult::kNullObject;
    if (scenario != nullptr && std::strcmp(scenario, "throw") == 0)
        throw std::runtime_error("description failed");
#endif
    return AAXResult::kSuccess;
}
