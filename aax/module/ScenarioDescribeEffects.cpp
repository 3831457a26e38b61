// The test module's description hook: the plug-in's own description, then, as BH_AAX_TEST_DESCRIPTION asks,
// a failure (-20004, =fail) or an exception (=throw) after describing, so a host can see what a failing
// description leaves behind. Only the test module is built from it; the deliverable reads no environment.
#include "ACFModule.h"
#include "PluginDescription.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

AAX_Result DescribeEffects(AAX_ICollection* collection)
{
    const AAX_Result result = bh::aax::DescribePlugin(collection);
    const char* scenario = std::getenv("BH_AAX_TEST_DESCRIPTION");
    if (scenario != nullptr && std::strcmp(scenario, "fail") == 0)
        return AAXResult::kNullObject;
    if (scenario != nullptr && std::strcmp(scenario, "throw") == 0)
        throw std::runtime_error("description failed");
    return result;
}
