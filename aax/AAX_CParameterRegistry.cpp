/*
 * Keeps each registered parameter in two places: a vector that gives registration order and index
 * access, and a map from identifier string for lookup. AddParameter and DeleteAllParameters update
 * both together. Deletion either frees parameters at once or, while the DeletionHold count is
 * above zero, moves them into held, which the last hold's destructor frees.
 */
#include "AAX_CParameterRegistry.h"

#include "AAX_IParameter.h"

#include <cstring>
#include <memory>

AAX_CParameterRegistry::~AAX_CParameterRegistry()
{
    DeleteAllParameters();
}

void AAX_CParameterRegistry::SetAutomationDelegate(AAX_IAutomationDelegate* delegate)
{
    automationDelegate = delegate;
}

bool AAX_CParameterRegistry::AddParameter(AAX_IParameter* parameter)
{
    if (parameter == nullptr)
        return false;
    const char* identifier = parameter->Identifier();
    AAX_IParameter* registered = FindByID(identifier);
    // A null identifier also lands here, since FindByID answers null for it; adding the very
    // object already registered returns false without deleting it, because the registry still owns
    // it.
    if (identifier == nullptr || registered != nullptr) {
        // The caller handed the parameter over: a rejected one is ours to free.
        if (registered != parameter)
            delete parameter;
        return false;
    }
    // Held until both containers have room, so that running out of memory leaks nothing either.
    std::unique_ptr<AAX_IParameter> owned(parameter);
    // Reserving first means push_back cannot throw after the map insert; if emplace throws, owned
    // still deletes the parameter and the vector is left unchanged.
    parameters.reserve(parameters.size() + 1);
    parametersByID.emplace(identifier, parameter);
    parameter->AttachAutomationDelegate(automationDelegate);
    parameters.push_back(owned.release());
    return true;
}

AAX_IParameter* AAX_CParameterRegistry::FindByID(const char* identifier) const
{
    if (identifier == nullptr)
        return nullptr;
    const auto found = parametersByID.find(identifier);
    return found != parametersByID.end() ? found->second : nullptr;
}

int32_t AAX_CParameterRegistry::IndexOfID(const char* identifier) const
{
    if (identifier == nullptr)
        return -1;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (std::strcmp(parameters[i]->Identifier(), identifier) == 0)
            return int32_t(i);
    return -1;
}

int32_t AAX_CParameterRegistry::Count() const
{
    return int32_t(parameters.size());
}

AAX_IParameter* AAX_CParameterRegistry::ParameterAt(int32_t index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return parameters[std::size_t(index)];
}

void AAX_CParameterRegistry::DeleteAllParameters()
{
    if (holds > 0) {
        held.reserve(held.size() + parameters.size());
        for (AAX_IParameter* parameter : parameters) {
            parameter->AttachAutomationDelegate(nullptr);
            held.push_back(parameter);
        }
    } else {
        for (AAX_IParameter* parameter : parameters)
            delete parameter;
    }
    parameters.clear();
    parametersByID.clear();
}

AAX_CParameterRegistry::DeletionHold::DeletionHold(AAX_CParameterRegistry& registry) : registry(registry)
{
    ++registry.holds;
}

AAX_CParameterRegistry::DeletionHold::~DeletionHold()
{
    // Only the outermost hold frees: with two holds, the first destructor takes holds from 2 to 1
    // and returns.
    if (--registry.holds > 0)
        return;
    for (AAX_IParameter* parameter : registry.held)
        delete parameter;
    registry.held.clear();
}
