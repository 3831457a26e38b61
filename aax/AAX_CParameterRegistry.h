#pragma once
// The effect's host-visible parameters: owned, kept in registration order and indexed by identifier;
// each one registered is attached to the host's automation delegate.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class AAX_IParameter;
class AAX_IAutomationDelegate;

class AAX_CParameterRegistry {
public:
    AAX_CParameterRegistry() = default;
    ~AAX_CParameterRegistry();
    AAX_CParameterRegistry(const AAX_CParameterRegistry&) = delete;
    AAX_CParameterRegistry& operator=(const AAX_CParameterRegistry&) = delete;

    // For parameters added from now on; those already registered keep theirs.
    void SetAutomationDelegate(AAX_IAutomationDelegate* delegate);

    // Takes ownership. A parameter whose identifier is registered already is deleted, not registered
    // (unless it is that very parameter); null is ignored. Answers whether it was registered.
    bool AddParameter(AAX_IParameter* parameter);

    AAX_IParameter* FindByID(const char* identifier) const;
    int32_t IndexOfID(const char* identifier) const; // registration position, -1 when absent
    int32_t Count() const;
    AAX_IParameter* ParameterAt(int32_t index) const;
    // While a hold lasts (DeletionHold), deleted parameters leave the registry and the host at once but are freed
    // only when the last hold ends: an edit may still be inside a parameter whose host call removed it.
    void DeleteAllParameters();

    class DeletionHold {
    public:
        explicit DeletionHold(AAX_CParameterRegistry& registry);
        ~DeletionHold();
        DeletionHold(const DeletionHold&) = delete;
        DeletionHold& operator=(const DeletionHold&) = delete;

    private:
        AAX_CParameterRegistry& registry;
    };

private:
    AAX_IAutomationDelegate* automationDelegate = nullptr;
    std::vector<AAX_IParameter*> parameters;
    std::map<std::string, AAX_IParameter*> parametersByID;
    std::size_t holds = 0;
    std::vector<AAX_IParameter*> held; // deleted during a hold
};
