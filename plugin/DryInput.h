#pragma once
// What a bypassed block carries: each output its own input where there is one, else the first input. The
// processor's bypassed routine and the VST 2 front's bypass both follow it.
namespace bh {

constexpr int dryInputFor(int output, int inputs) noexcept
{
    return output < inputs ? output : 0;
}

} // namespace bh
