#include "engine/terrain/trnstack.h"

#include "base/rtl/error.h"
#include "base/services/space.h"

namespace {

void * s_stack[TRN_STACK_SLOTS];

}  // namespace

void TrnStackAlloc (unsigned index) {
    ASSERT(index < TRN_STACK_SLOTS);
    ASSERT(!s_stack[index]);
    s_stack[index] = SpaceAlloc(TRN_STACK_BYTES, false);
}

void * TrnStackGet (unsigned index) {
    ASSERT(index < TRN_STACK_SLOTS);
    ASSERT(s_stack[index]);
    return s_stack[index];
}

void TrnStackFree (unsigned index) {
    ASSERT(index < TRN_STACK_SLOTS);
    ASSERT(s_stack[index]);
    SpaceFree(s_stack[index]);
    s_stack[index] = nullptr;
}
