// The fuzz build runs without a host: trace messages go nowhere.
#include "ACFModule.h"

AAX_Result TraceToHost(uint32_t, const char*, ...)
{
    return 0;
}
