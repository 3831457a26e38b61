#pragma once
// The effect objects of this module that are alive, so that a pointer the host hands back (the editor's query
// for its effect) is used as one of ours only when it is one.
namespace bh::aax {

class EffectAdapter;

namespace LiveEffects {
void Add(EffectAdapter* effect);
void Remove(EffectAdapter* effect);
// The live effect whose host-facing interface is `itf`, or null when `itf` is none of ours. The caller holds a
// reference on `itf`, which keeps the effect alive while it is used.
EffectAdapter* Find(const void* itf);
} // namespace LiveEffects

} // namespace bh::aax
