#pragma once
// Passes a buffer through a chain of conversion stages.

#include <cstdint>

#include "base/rtl/array.h"

// Reads bytes of data and appends its result to output; true when it
// produced its output.
using FConvertStage = bool (*)(unsigned bytes, const void * data, void * param, TArray<uint8_t> * output);

// Runs stages first to end - 1 of the table, each on the previous one's
// output (the first on the caller's block), stopping at a missing or failing
// stage. output (empty on entry) receives the last successful output, or the
// caller's block when no stage succeeded. Returns the index of the stage where
// the chain stopped: end when all succeeded.
unsigned ConvertRunStages (unsigned bytes, const void * data, unsigned first, unsigned end, const FConvertStage stages[],
                           void * param, TArray<uint8_t> * output);
