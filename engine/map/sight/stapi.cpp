// The sight object's life and its key states.

#include "engine/map/sight/stlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

#include <new>

Sight * SightCreate (const MathRect & rect, const MathRect & rect2) {
    SightData * data = new (MEM_ALLOC(sizeof(SightData))) SightData;
    data->rect       = rect;
    data->rect2      = rect2;
    Sight * sight    = new (MEM_ALLOC_ZERO(sizeof(Sight))) Sight();
    sight->data      = data;
    return sight;
}

void SightDestroy (Sight * sight) {
    if (!sight)
        return;
    // The hash unlinks the records before their array goes.
    sight->data->keys.Destroy();
    sight->data->~SightData();
    MemFree(sight->data);
    sight->~Sight();
    MemFree(sight);
}

void SightSetKeyState (Sight * sight, int32_t key, uint32_t state) {
    ASSERT(sight);
    if (const SightKey * record = sight->data->keys.Find(THashKeyVal<uint32_t>((uint32_t) key)))
        sight->states[record->placement] = state;
}
