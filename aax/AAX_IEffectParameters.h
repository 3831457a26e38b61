#pragma once
// The effect-parameters object as the host holds it: the fifty-operation interface on a reference-counted base
// that answers the interface's three identifiers.
#include "AAX_IACFEffectParameters.h"
#include "ACFObjectIds.h"
#include "CACFUnknown.h"

class AAX_IEffectParameters : public ACFObject<AAX_IACFEffectParameters_V3> {
public:
    ~AAX_IEffectParameters() override = default;

    AAX_Result PrivateQueryInterface(const ACFUID& id, void** out) override
    {
        if (out != nullptr)
            for (const ACFUID& known : {IID_EffectParameters, IID_EffectParametersV2, IID_EffectParametersV3})
                if (id == known)
                    return AnswerHostFacing(out);
        return CACFUnknown::PrivateQueryInterface(id, out);
    }
};
