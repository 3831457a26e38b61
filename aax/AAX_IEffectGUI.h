#pragma once
// The effect-GUI object as the host holds it: the thirteen-operation interface on a reference-counted base
// that answers the interface's identifier.
#include "AAX_IACFEffectGUI.h"
#include "ACFObjectIds.h"
#include "CACFUnknown.h"

class AAX_IEffectGUI : public ACFObject<AAX_IACFEffectGUI> {
public:
    ~AAX_IEffectGUI() override = default;

    AAX_Result PrivateQueryInterface(const ACFUID& id, void** out) override
    {
        if (out != nullptr && id == IID_EffectGUI)
            return AnswerHostFacing(out);
        return CACFUnknown::PrivateQueryInterface(id, out);
    }
};
