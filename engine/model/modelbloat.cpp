// Placeholder until the model subsystem lands: a downloaded model is stored
// as received.

#include "engine/model/modelbloat.h"

bool ModelBloatFile (uint32_t, unsigned, const void *, ModelBloatState ** state) {
    if (state)
        *state = nullptr;
    return true;
}
