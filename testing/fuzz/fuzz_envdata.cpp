// A map's Environment block: the input is the block, read with a fixed list
// of three texture names. A block the import takes is weighed at a few
// points (polygons and circles); taken or refused, destroying what was read
// must release every name it interned.

#include "engine/map/env/envdata.h"
#include "engine/map/env/envname.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    static const wchar_t deps[] = L"sky.dds\0Cloud.dds\0water.dds\0";
    FuzzCopy              copy(data, size);
    Environment *         env = EnvDataCreate();
    if (EnvDataImport(env, copy.bytes, copy.data, deps)) {
        for (const EnvEntry * entry : env->envArray) {
            for (MathVec2 p : { MathVec2{ 0, 0 }, MathVec2{ entry->settings.posX, entry->settings.posY },
                                MathVec2{ 1000, -500 } }) {
                float weight;
                if (EnvEntryWeight(*entry, p, &weight) && !(weight >= 0.0f && weight <= 1.0f))
                    abort();
            }
        }
    }
    EnvDataDestroy(env);
    if (EnvNameCount())
        abort();
    return 0;
}
