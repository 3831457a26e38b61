#include "LiveEffects.h"

#include "EffectAdapter.h"

#include <mutex>
#include <set>

namespace bh::aax::LiveEffects {

namespace {
// Built on first use, so loading the module runs nothing.
struct Registry {
    std::mutex mutex;
    std::set<EffectAdapter*> effects;
};
Registry& registry()
{
    static Registry instance;
    return instance;
}
} // namespace

void Add(EffectAdapter* effect)
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().effects.insert(effect);
}

void Remove(EffectAdapter* effect)
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().effects.erase(effect);
}

EffectAdapter* Find(const void* itf)
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    for (EffectAdapter* effect : registry().effects)
        if (static_cast<const AAX_IACFEffectParameters*>(effect) == itf)
            return effect;
    return nullptr;
}

} // namespace bh::aax::LiveEffects
