#pragma once
// Compile-time sizes of a nodal state-space stage: defined with ModelTraits, one definition for both stages.
#include "ModelTraits.h"
