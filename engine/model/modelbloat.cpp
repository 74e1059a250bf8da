// Placeholder until the model subsystem lands: a downloaded model is stored
// as received.

#include "engine/model/modelbloat.h"

#include "engine/standin/standin.h"

bool ModelBloatFile (uint32_t fileId, unsigned bytes, const void *, ModelBloatState ** state) {
    StandInLog("ModelBloatFile(%u, %u)", fileId, bytes);
    if (state)
        *state = nullptr;
    return true;
}
