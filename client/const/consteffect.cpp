// Glow colours, NPC markers, visual effects and auras.

#include "client/const/consteffect.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

namespace {

#include "consteffect_tables.inc"

STATIC_ASSERT(arrsize(s_glow) == CONST_GLOWS);
STATIC_ASSERT(arrsize(s_npcBang) == CONST_NPC_BANGS);
STATIC_ASSERT(arrsize(s_effect) == CONST_EFFECTS);
STATIC_ASSERT(arrsize(s_aura) == CONST_AURAS);

} // namespace

const ConstGlow * ConstGlowGet (unsigned glowId) {
    ASSERT(glowId < arrsize(s_glow));
    return &s_glow[glowId];
}

const ConstNpcBang * ConstNpcBangGet (unsigned marker) {
    ASSERT(marker < arrsize(s_npcBang));
    return &s_npcBang[marker];
}

const ConstEffect * ConstEffectGet (unsigned effectId) {
    ASSERT(effectId < arrsize(s_effect));
    return &s_effect[effectId];
}

const ConstAura * ConstAuraGet (unsigned aura) {
    ASSERT(aura < arrsize(s_aura));
    return &s_aura[aura];
}
