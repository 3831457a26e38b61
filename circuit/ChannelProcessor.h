#pragma once
// The channel processor the pedal runs: the network input stage, then the clipping, tone and level
// stage, switchable against a pass-through block.
#include "InputStage.h"
#include "Model_qs_body2.h"
#include "ProcessorST.h"

namespace bh {

using ChannelProcessor = ProcessorST<Chain<Blocks<Model_bypass_section, Chain<InputStage, ClippingStage>>>>;

} // namespace bh
