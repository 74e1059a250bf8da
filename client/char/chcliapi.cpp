// The character client's context in property slot 11: creation, teardown,
// reset, and the helpers its files share.

#include "client/char/chcli_local.h"

#include "base/rtl/mem.h"
#include "base/rtl/prop.h"
#include "base/rtl/str.h"
#include "client/char/chclisortedagents.h"
#include "client/char/chcliui.h"
#include "engine/frame/frame.h"

#include <new>

namespace {

constexpr unsigned CHAR_SOUND_FADE_MS = 500;

void CharCliFreeAcctNameData (CharCliContext * context) {
    delete context->acctNameData;
    context->acctNameData = nullptr;
}

void CharCliStopSounds (CharCliContext * context) {
    for (HSound sound : context->sounds) {
        SndStop(sound, CHAR_SOUND_FADE_MS);
        HandleClose(sound);
    }
    context->sounds.Destroy();
}

// Buffs, heroes, pets, morale and the observer.
void CharCliSubModulesClear (CharCliContext * context) {
    CharCliAgentDeleteAll(context->buffStates);
    context->hero.pool.Destroy();
    context->hero.active.Destroy();
    CharCliAgentDeleteAll(context->pets);
    MoraleClear(&context->morale);
    ObserverReset(&context->observer);
}

void * CharCliContextCreate () {
    CharCliContext * context = new (MEM_ALLOC_ZERO(sizeof(CharCliContext))) CharCliContext();
    context->compassMarker   = CHAR_POSITION_NONE;
    context->lastReportedPos = CHAR_POSITION_NONE;
    AgentDefRegister(QV_AGENTDEF_CHAR, CharCliAgentDefCreate);
    CharCliAvHostRegister(true);
    CharCliCpsHostRegister(true);
    return context;
}

void CharCliContextDestroy (void * value) {
    CharCliContext * context = (CharCliContext *) value;
    CharCliPlayersClear(context);
    CharCliMonsterClassesClear(context);
    CharCliStopSounds(context);
    CharScoreClear(&context->score);
    CharCliAgentsClear(&context->agentState);
    CharCliSkillReset(context);
    CharCliAttribReset(context);
    CharCliSubModulesClear(context);
    // The agent system owns the character objects; they leave the list as
    // their agents go.
    while (CharCliChar * character = context->characters.Head())
        context->characters.Unlink(character);
    CharCliFreeAcctNameData(context);
    CharCliAvHostRegister(false);
    CharCliCpsHostRegister(false);
    context->~CharCliContext();
    MemFree(context);
}

struct CCharCliRegisterSlot {
    CCharCliRegisterSlot () {
        PropRegisterCreate(PROP_SLOT_CHARACTER, CharCliContextCreate);
        PropRegisterDestroy(PROP_SLOT_CHARACTER, CharCliContextDestroy);
    }
} s_charCliRegisterSlot;

} // namespace

CharCliContext * CharCliContextGet () {
    CharCliContext * context = (CharCliContext *) PropGet(PROP_SLOT_CHARACTER);
    ASSERT(context);
    return context;
}

void CharCliTextSet (CharCliText * text, const wchar_t value[]) {
    if (!value) {
        text->Destroy();
        return;
    }
    unsigned chars = StrLen(value) + 1;
    text->SetCount(chars);
    memcpy(text->Ptr(), value, chars * sizeof(wchar_t));
}

void CharCliBroadcast (unsigned msgId, const void * record) {
    FrameBroadcastMsg(msgId, (void *) record, nullptr);
}

void CharCliBroadcastValue (unsigned msgId, uintptr_t value) {
    FrameBroadcastMsg(msgId, (void *) value, nullptr);
}

void CharCliReset () {
    CharCliContext * context = CharCliContextGet();
    CharCliFreeAcctNameData(context);
    context->scorePoints.Destroy();
    context->compassMarker = CHAR_POSITION_NONE;
    context->clientFlags   = 0;
    context->requestedFiles.Destroy();
    for (uint32_t & action : context->pendingAction)
        action = 0;
    context->lastReportedPos      = CHAR_POSITION_NONE;
    context->ownPlayerId          = 0;
    context->playerControlledChar = nullptr;
    context->partyValue           = 0;
    context->mapValue             = 0;
    context->playerTeamToken      = 0;
    context->ownNameOverride.Destroy();
    context->ownNameDisplay.Destroy();
    CharScoreClear(&context->score);
    CharCliSkillReset(context);
    CharCliAttribReset(context);
    context->professions.Destroy();
    CharCliSubModulesClear(context);
    CharCliStopSounds(context);
    CharCliMonsterClassesClear(context);
    CharCliPlayersClear(context);
    CharCliAgentsClear(&context->agentState);
    CharQuestReset(&context->quest);
}

const CharCliAcctNameData * CharCliGetAcctNameData () {
    return CharCliContextGet()->acctNameData;
}

const wchar_t * CharCliGetAcctName () {
    const CharCliAcctNameData * data = CharCliContextGet()->acctNameData;
    return data && data->text.Count() ? data->text.Ptr() : nullptr;
}

uint32_t CharCliGetClientFlags () {
    return CharCliContextGet()->clientFlags;
}

uint32_t CharCliGetPartyValue () {
    return CharCliContextGet()->partyValue;
}

uint32_t CharCliGetMapValue () {
    return CharCliContextGet()->mapValue;
}

uint32_t CharCliGetPlayerTeamToken () {
    return CharCliContextGet()->playerTeamToken;
}
