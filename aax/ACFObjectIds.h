#pragma once
// Identifiers of the library's own host-visible objects: the effect-parameters interface in its three versions
// (one table answers all three) and the effect-GUI interface.
#include "ACFUID.h"

constexpr ACFUID IID_EffectParameters = ACFUIDFromText("{964E333D-334C-533F-C2C7-3834C3C23E3E}");
constexpr ACFUID IID_EffectParametersV2 = ACFUIDFromText("{F1F47D06-308F-4CC5-9C7C-50A83F8AB813}");
constexpr ACFUID IID_EffectParametersV3 = ACFUIDFromText("{D2540E9D-9163-42BB-A6FD-81E10EA32498}");
constexpr ACFUID IID_EffectGUI = ACFUIDFromText("{964E323D-424C-5E1A-2227-282423222E1E}");
