#pragma once
// The input stage as every channel instantiates it: the transistor buffer wrapped by its 2-4-2 network.
#include "Model_qs_in.h"
#include "ModelTraits.h"
#include "NNetModelExtreme.h"
#include "SolverTraitsN.h"
#include "TransistorNPN_tsc.h"

using InputStageModel = Model_qs_in<TransistorNPN_tsc, ModelTraits<33, 1, 2, 3>, SolverTraitsN<2, 3, 2, 2, 1, 11, double>>;
using InputStage = NNetModelExtreme<InputStageModel, 2, 4>;
