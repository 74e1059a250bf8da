#pragma once
// The attributes' share of the character client's context.

#include "base/rtl/array.h"
#include "client/char/chcliattrib.h"
#include "client/const/constchar.h"

#include <cstdint>

struct AttribMod {
    uint32_t sequence;
    uint32_t attrib;
    int32_t  deltaBase;    // +1 raise, -1 lower, less once clamped
    int32_t  deltaPoints;  // -cost of a raise, +refund of a lower
};

struct AttribState {
    uint32_t          agent = 0;
    AttribEntry       attrib[CHAR_ATTRIBS] = {};
    TArray<AttribMod> pendingMods{ 16 };    // oldest first
    TArray<uint32_t>  freeSequences{ 64 };  // reused last in, first out
    uint32_t          nextSequence = 0;
    TArray<uint32_t>  attribList{ 64 };     // sorted ids
    int32_t           attribPointsAvail = 0;
    uint32_t          attribPointsTotal = 0;
};

struct CharCliContext;

void CharCliAttribReset (CharCliContext * context);
// Message 247.
void CharCliAttribForget (uint32_t agent);
// The agent's state, null when it has none.
AttribState * AttribStateFind (uint32_t agent);
// Lists what the agent's professions allow now and drops what they no
// longer do.
void AttribRefreshList (AttribState * attribState);
// The entry as the server sent it, with the pending modifications on top.
void AttribSet (AttribState * attribState, unsigned attrib, int32_t baseValue, int32_t value);
void AttribUpdateCosts (AttribState * attribState, AttribEntry * entry);
