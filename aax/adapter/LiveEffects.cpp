#include "LiveEffects.h"

#include "EffectAdapter.h"

#include <mutex>
#include <new>
#include <set>

namespace bh::aax::LiveEffects {

namespace {
// Built on first use, so loading the module runs nothing; never destroyed, so a host thread still creating or
// releasing effects as the process ends finds it. It is empty once the host has released every effect, so an
// unload leaves nothing of it behind.
struct Registry {
    std::mutex mutex;
    std::set<EffectAdapter*> effects;
};
Registry& registry()
{
    alignas(Registry) static unsigned char storage[sizeof(Registry)];
    static Registry* const instance = new (storage) Registry;
    return *instance;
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
