#pragma once
// Runs a host-called operation so that no exception goes back into the host: one that escapes answers
// 0x8000FFFF.
#include "AAX_Result.h"

template <class Operation>
AAX_Result AAX_Guarded(Operation&& operation) noexcept
{
    try {
        return operation();
    } catch (...) {
        return AAXResult::kUnexpected;
    }
}
