// The character client's requests without local effects beyond stopping the
// acting character: commands, plain numbered requests, guild and vendor
// services.

#include "client/char/chclireq.h"

#include "client/char/chcli_local.h"
#include "client/char/chclireq_local.h"
#include "client/char/chcliskill.h"
#include "client/char/charmsgsend.h"
#include "client/char/charmsgsend_local.h"
#include "client/mission/mscli.h"

#include "base/rtl/error.h"

#include <iterator>

CharCliChar * CharCliReqActing () {
    CharCliChar * character = CharCliContextGet()->playerControlledChar;
    if (!character || (character->m_status & CHAR_STATUS_DEAD))
        return nullptr;
    return character;
}

CharCliChar * CharCliReqActingStopped () {
    CharCliChar * character = CharCliReqActing();
    if (character)
        character->CharStopMoving();
    return character;
}

void CharCliSetAiMode (uint32_t agent, unsigned mode) {
    ASSERT(mode < CHAR_AI_MODES);
    CharMsgSend19(agent, mode);
}

void CharCliCommandAgentTarget (uint32_t agent, uint32_t target) {
    CharMsgSend20(agent, target);
}

void CharCliCommandAgent (uint32_t agent) {
    CharMsgSend21(agent);
}

void CharCliSendHotkeyUse (uint32_t agent, unsigned hotKey) {
    ASSERT(hotKey < CHAR_SKILL_HOTKEYS);
    CharMsgSend23(agent, hotKey);
}

void CharCliFlagHero (uint32_t agent, const MapPoint & point) {
    if (MissionCliGetMap() == MISSION_MAP_GAME)
        CharMsgSend24(agent, point);
}

void CharCliFlagAllToPoint (const MapPoint & point) {
    if (MissionCliGetMap() == MISSION_MAP_GAME)
        CharMsgSend25(point);
}

void CharCliSelectAgents (uint32_t agentA, uint32_t agentB) {
    CharMsgSend191(agentA, agentB);
}

void CharCliSendRequest30 (uint32_t value) {
    CharMsgSend30(value);
}

void CharCliSendRequest31 (uint32_t agent, uint32_t value) {
    CharMsgSend31(agent, value);
}

void CharCliSendRequest32 (uint32_t agent, uint32_t value) {
    CharMsgSend32(agent, value);
}

void CharCliRequestInteract (uint32_t flags, uint32_t agent) {
    CharMsgSend33(flags, agent);
}

void CharCliSendRequest34 (uint32_t agent, uint32_t value) {
    CharMsgSend34(agent, value);
}

void CharCliSendRequest35 (uint32_t agent, uint32_t a, uint32_t b) {
    CharMsgSend35(agent, a, b);
}

void CharCliSendRequest45 (uint32_t value) {
    CharMsgSend45(value);
}

void CharCliItemRequest46 (uint32_t item) {
    CharMsgSend46(item);
}

void CharCliItemRequest47 (uint32_t agent, uint32_t item) {
    CharMsgSend47(agent, item);
}

void CharCliSelectWeaponSet (uint32_t slot) {
    CharMsgSend48(slot);
}

void CharCliTemplateRequest63 (uint32_t agent, uint32_t value) {
    CharMsgSend63(agent, value);
}

void CharCliSendRequest64 (uint32_t agent) {
    CharMsgSend64(agent);
}

void CharCliSendRequest65 (uint32_t value) {
    CharMsgSend65(value);
}

void CharCliSendRequest66 (uint32_t value) {
    CharMsgSend66(value);
}

void CharCliItemRequest77 (uint32_t a, uint32_t b, uint32_t c) {
    CharMsgSend77(a, b, c);
}

void CharCliItemRequest78 (uint32_t agent, uint32_t a, uint32_t b, uint32_t c) {
    CharMsgSend78(agent, a, b, c);
}

void CharCliSendRequest83 (uint32_t value) {
    CharMsgSend83(value);
}

void CharCliSendRequest85 (uint32_t a, uint32_t b) {
    CharMsgSend85(a, b);
}

void CharCliTitleRequest86 (uint32_t value) {
    CharMsgSend86(value);
}

void CharCliTitleRequest87 () {
    CharMsgSend87();
}

void CharCliSkillCaptureRequest88 () {
    CharMsgSend88();
}

void CharCliSkillCaptureRequest89 (uint32_t value) {
    CharMsgSend89(value);
}

void CharCliSendRequest94 (uint32_t a, uint32_t b) {
    CharMsgSend94(a, b);
}

void CharCliVote (const wchar_t name[], unsigned vote) {
    ASSERT(vote < CHAR_VOTES);
    CharMsgSend190(name, vote);
}

void CharCliCoreAction36 (uint32_t agent, uint32_t value) {
    CharCliChar * character = CharCliContextGet()->playerControlledChar;
    if (MissionCliGetMap() != MISSION_MAP_GAME || !character)
        return;
    character->CharStopMoving();
    CharMsgSend36(agent, value);
}

void CharCliSendRequest38 () {
    if (!CharCliReqActing())
        return;
    const uintptr_t msg[] = { 38 };
    CharMsgSendArgs(msg, (unsigned) std::size(msg));
}

void CharCliSendRequest39 (uint32_t value) {
    if (CharCliContextGet()->playerControlledChar)
        CharMsgSend39(value);
}

void CharCliSendRequest42 (uint32_t value) {
    CharCliSendRequest42Pair(value, 1);
}

void CharCliSendRequest42Pair (uint32_t a, uint32_t b) {
    if (MissionCliGetMap() == MISSION_MAP_GAME)
        CharMsgSend42(a, b);
}

void CharCliDropBundle () {
    const CharCliChar * character = CharCliContextGet()->playerControlledChar;
    if (character && character->m_firstSlotItemType == CHAR_BUNDLE_TYPE && character->m_equipped[0])
        CharMsgSend44();
}

void CharCliCoreAction49 (uint32_t agent) {
    if (CharCliReqActingStopped())
        CharMsgSend49(agent);
}

void CharCliCoreAction55 (uint32_t agent, uint32_t value) {
    if (CharCliReqActingStopped())
        CharMsgSend55(agent, value);
}

void CharCliCoreAction61 (uint32_t agent, uint32_t value) {
    if (CharCliReqActingStopped())
        CharMsgSend61(agent, value);
}

void CharCliCoreAction71 (uint32_t agent) {
    if (CharCliReqActingStopped())
        CharMsgSend71(agent);
}

void CharCliCoreAction79 (uint32_t agent, uint32_t value) {
    if (CharCliReqActingStopped())
        CharMsgSend79(agent, value);
}

void CharCliViewAction80 (uint32_t agent, uint32_t value) {
    if (CharCliReqActingStopped())
        CharMsgSend80(agent, value);
}

bool CharCliSendDialogChoice (uint32_t choice) {
    if (!CharCliReqActing())
        return false;
    CharMsgSend57(choice);
    return true;
}

bool CharCliSendGadgetChoice (uint32_t choice) {
    return CharCliSendDialogChoice(choice);
}

void CharCliSkillPlaceRequest (uint32_t value) {
    if (CharCliReqActing())
        CharMsgSend58(value);
}

void CharCliNpcRequest81 (uint32_t value) {
    if (CharCliReqActing())
        CharMsgSend81(value);
}

bool CharCliRequestQuote (uint32_t transaction, bool priceInfo, uint32_t goldGiven, unsigned giveCount,
                          const uint32_t give[], uint32_t goldReceived, unsigned recvCount, const uint32_t recv[]) {
    if (!CharCliReqActing())
        return false;
    CharMsgSend74(transaction, priceInfo, goldGiven, giveCount, give, goldReceived, recvCount, recv);
    return true;
}

bool CharCliCancelQuote (uint32_t transaction) {
    if (!CharCliReqActing())
        return false;
    CharMsgSend73(transaction);
    return true;
}

bool CharCliGuildService (uint32_t selection, uint32_t value, unsigned count, const uint32_t items[]) {
    // The message's list holds four items.
    ASSERT(count <= CHAR_GUILD_SERVICE_ITEMS);
    if (!CharCliReqActing())
        return false;
    CharMsgSend50(selection, value, count, items);
    return true;
}

bool CharCliGuildAdjustFaction (uint32_t a, uint32_t b, uint32_t c) {
    if (!CharCliReqActing())
        return false;
    CharMsgSend51(a, b, c);
    return true;
}

bool CharCliGuildRegister (uint32_t value, const wchar_t name[], const wchar_t tag[]) {
    if (!CharCliReqActing())
        return false;
    CharMsgSend52(value, name, tag);
    return true;
}

bool CharCliGuildTabard (uint32_t value, const uint32_t words[CHAR_TABARD_WORDS]) {
    if (!CharCliReqActing())
        return false;
    CharMsgSend54(value, words);
    return true;
}

bool CharCliSetAccountName (uint32_t value, const wchar_t name[]) {
    if (!CharCliReqActing())
        return false;
    CharMsgSend76(value, name);
    return true;
}

void CharCliSendCompassDrawing (uint32_t value, unsigned count, const int32_t knots[][2]) {
    CharMsgSend41(value, count, knots);
}

void CharCliUploadCharacterData (unsigned bytes, const void * data) {
    ASSERT(bytes <= CHAR_UPLOAD_DATA_BYTES);
    if (CharCliContextGet()->playerControlledChar)
        CharMsgSend67(bytes, (const uint8_t *) data);
}
