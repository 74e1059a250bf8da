#pragma once
// Glow colours, NPC markers, visual effects and auras. An index outside a
// table asserts, naming the table.

#include <cstdint>

struct ConstGlow {
    uint32_t glowId;  // equal to the row
    uint32_t color;   // 0x00RRGGBB
};

struct ConstNpcBang {
    uint32_t markerId;
    uint32_t files[3];  // the marker's models
};

struct ConstEffect {
    uint32_t effectId;   // equal to the row; 2077 for the unused row
    uint32_t fileId;
    uint32_t altFileId;  // 0: none
    uint32_t word;
};

struct ConstAura {
    uint32_t auraId;
    uint32_t fileId;
    uint32_t word;
};

constexpr unsigned CONST_GLOWS     = 11;
constexpr unsigned CONST_NPC_BANGS = 8;
constexpr unsigned CONST_EFFECTS   = 2077;
constexpr unsigned CONST_AURAS     = 44;  // also the value meaning no aura

const ConstGlow *    ConstGlowGet (unsigned glowId);
const ConstNpcBang * ConstNpcBangGet (unsigned marker);
const ConstEffect *  ConstEffectGet (unsigned effectId);
const ConstAura *    ConstAuraGet (unsigned aura);
