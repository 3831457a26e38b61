#pragma once
// The processor's one door into the configuration graph of the model holder: a transaction (one turn for
// a group of inputs) and the submission of one input, both through the process-wide input manager.
#include "circuit/ModelHolderSignals.h"
#include "reactive/React.h"

#include <utility>

namespace bh::graph {

using Inputs = react::InputManager<react::D>;

template <typename F>
void transaction(F&& f)
{
    Inputs::Instance().RunTransaction(std::forward<F>(f));
}

template <typename Handle, typename V>
void submit(const Handle& input, const V& value)
{
    Inputs::Instance().SubmitInput(input, value);
}

} // namespace bh::graph
