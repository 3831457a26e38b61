// The deliverable's description hook: the plug-in describes itself.
#include "ACFModule.h"
#include "PluginDescription.h"

AAX_Result DescribeEffects(AAX_ICollection* collection)
{
    return bh::aax::DescribePlugin(collection);
}
