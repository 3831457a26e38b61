#pragma once
// The plug-in's description for the host: its identity, its two creation procedures and one component per
// channel configuration, as the module's description hook hands it over.
#include "AAX_ICollection.h"

namespace bh::aax {
// 0, or -20004 when the collection gives no effect descriptor (or there is no collection).
AAX_Result DescribePlugin(AAX_ICollection* collection);
} // namespace bh::aax
