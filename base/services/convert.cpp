#include "base/services/convert.h"

#include "base/rtl/mem.h"

unsigned ConvertRunStages (unsigned bytes, const void * data, unsigned first, unsigned end, const FConvertStage stages[],
                           void * param, TArray<uint8_t> * output) {
    TArray<uint8_t>   temp(256);
    TArray<uint8_t> * targets[2] = {output, &temp};
    const void *      source      = data;
    unsigned          sourceBytes = bytes;
    TArray<uint8_t> * sourceArray = nullptr;

    unsigned stage = first;
    for (unsigned n = 0; stage < end; ++stage, ++n) {
        if (!stages[stage])
            break;
        // Alternating targets: a stage never writes into the array it reads.
        TArray<uint8_t> * target = targets[n & 1];
        target->SetCount(0);
        if (!stages[stage](sourceBytes, source, param, target))
            break;
        sourceArray = target;
        source      = target->Ptr();
        sourceBytes = target->Count();
    }

    if (sourceArray != output) {
        output->SetCount(sourceBytes);
        if (sourceBytes)
            MemCopy(output->Ptr(), source, sourceBytes);
    }
    return stage;
}
