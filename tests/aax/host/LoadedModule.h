/*
 * Opens a shared library and resolves seven named entry points into typed function pointers that
 * tests call directly. Either failure throws runtime_error from the constructor, with the dlerror
 * text or the missing name. The destructor closes the library, so the pointers work only while the
 * object lives, and copying is deleted so it is closed once.
 */
#pragma once
// Loads a built AAX-format module with dlopen and finds its seven entry points by name, as a host does.
#include "ACFUID.h"
#include "IACFUnknown.h"

#include <dlfcn.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace simhost {

class LoadedModule {
public:
    // RTLD_NOW resolves every undefined symbol at load, so a missing dependency fails here rather
    // than at the first call.
    explicit LoadedModule(const std::string& path) : mHandle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (mHandle == nullptr)
            throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
        Find(RegisterPlugin, "ACFRegisterPlugin");
        Find(RegisterComponent, "ACFRegisterComponent");
        Find(GetClassFactory, "ACFGetClassFactory");
        Find(CanUnloadNow, "ACFCanUnloadNow");
        Find(Startup, "ACFStartup");
        Find(Shutdown, "ACFShutdown");
        Find(GetSDKVersion, "ACFGetSDKVersion");
    }
    ~LoadedModule() { dlclose(mHandle); }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    int32_t (*RegisterPlugin)(IACFUnknown* host, IACFUnknown** out) = nullptr;
    int32_t (*RegisterComponent)(IACFUnknown*, const ACFUID*, IACFUnknown** out) = nullptr;
    int32_t (*GetClassFactory)(IACFUnknown*, const ACFUID*, const ACFUID*, IACFUnknown** out) = nullptr;
    int32_t (*CanUnloadNow)(IACFUnknown*) = nullptr;
    int32_t (*Startup)(IACFUnknown* host) = nullptr;
    int32_t (*Shutdown)(IACFUnknown*) = nullptr;
    int32_t (*GetSDKVersion)(uint64_t* out) = nullptr;

private:
    template <class F>
    void Find(F& function, const char* name)
    {
        // dlsym returns void*; the cast gives it the member's exact signature.
        function = reinterpret_cast<F>(dlsym(mHandle, name));
        if (function == nullptr)
            throw std::runtime_error(std::string("entry point missing: ") + name);
    }
    void* mHandle;
};

} // namespace simhost
