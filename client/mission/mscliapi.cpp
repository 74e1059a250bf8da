// The mission client's context in property slot 17, its getters and setters,
// and the chapter masks.

#include "client/mission/mscli_local.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"
#include "client/const/constmission.h"
#include "client/net/cli/gcapi.h"

#include <cstring>
#include <new>

namespace {

void * MissionCliContextCreate () {
    MissionCliContext * context = new (MEM_ALLOC_ZERO(sizeof(MissionCliContext))) MissionCliContext();
    for (uint32_t & mask : context->chapterMask)
        mask = MISSION_MASK_UNSET;
    context->district         = MISSION_DISTRICT_NONE;
    context->districtLanguage = MISSION_DISTRICT_LANGUAGE_NONE;
    context->missionId        = MISSION_NONE;
    context->playerMissionId  = MISSION_NONE;
    context->map              = MISSION_MAPS;
    context->playerMap        = MISSION_MAPS;
    return context;
}

void MissionCliContextDestroy (void * value) {
    MissionCliContext * context = (MissionCliContext *) value;
    context->~MissionCliContext();
    MemFree(context);
}

struct CMissionCliRegisterSlot {
    CMissionCliRegisterSlot () {
        PropRegisterCreate(PROP_SLOT_MISSION, MissionCliContextCreate);
        PropRegisterDestroy(PROP_SLOT_MISSION, MissionCliContextDestroy);
    }
} s_missionCliRegisterSlot;

constexpr uint64_t MsBit (unsigned bit) {
    return 1ull << bit;
}

// Only these bits of the account's sets decide a chapter.
constexpr uint64_t MS_ACCESS_CHAPTER_BITS = 0x3Full | 0x7ull << 20 | 0x7ull << 40;
constexpr uint64_t MS_FEATURE_CHAPTER_BITS = 0x3ull << 17 | 0x3ull << 32;

struct MsChapterPattern {
    uint64_t access;
    uint64_t features;
};

// Per chapter 1..5, the patterns of masks C, D, A and B.
constexpr MsChapterPattern MS_CHAPTER_TABLE[5][MISSION_MASKS] = {
    { { MsBit(20), 0 }, { MsBit(40), 0 }, { MsBit(0), 0 }, { MsBit(0) | MsBit(3), 0 } },
    { { MsBit(21), 0 }, { MsBit(41), 0 }, { MsBit(1), 0 }, { MsBit(1) | MsBit(4), 0 } },
    { { MsBit(22), 0 }, { MsBit(42), 0 }, { MsBit(2), 0 }, { MsBit(2) | MsBit(5), 0 } },
    { { 0, MsBit(18) }, { 0, MsBit(18) }, { 0, MsBit(17) }, { 0, MsBit(17) | MsBit(32) } },
    { { 0, 0 }, { 0, 0 }, { 0, MsBit(33) }, { 0, MsBit(33) } },
};

uint32_t MsGetMask (unsigned index) {
    MissionCliContext * context = MissionCliGetContext();
    if (context->chapterMask[index] == MISSION_MASK_UNSET)
        MissionCliChapterMaskCompute(GcApiGetAccountAccess(true), GcApiGetAccountFeatures(true), context->chapterMask);
    return context->chapterMask[index];
}

const ConstMissionClientData & MsGetRecord () {
    return ConstMissionGetClientData(MissionCliGetContext()->missionId);
}

} // namespace

MissionCliContext * MissionCliGetContext () {
    MissionCliContext * context = (MissionCliContext *) PropGet(PROP_SLOT_MISSION);
    ASSERT(context);
    return context;
}

unsigned MissionCliGetMap () {
    return MissionCliGetContext()->map;
}

unsigned MissionCliGetMissionId () {
    return MissionCliGetContext()->missionId;
}

unsigned MissionCliGetPlayerMapId () {
    return MissionCliGetContext()->playerMissionId;
}

int32_t MissionCliGetDistrict () {
    return MissionCliGetContext()->district;
}

unsigned MissionCliGetDistrictLanguage () {
    return MissionCliGetContext()->districtLanguage;
}

unsigned MissionCliGetPlayerId () {
    return MissionCliGetContext()->playerId;
}

int MissionCliIsObserver () {
    return (MissionCliGetContext()->playerFlags & PLAYER_FLAG_OBSERVER) != 0;
}

int MissionCliIsGameMaster () {
    return (MissionCliGetContext()->playerFlags & PLAYER_FLAG_GAMEMASTER) != 0;
}

int MissionCliIsDeveloper () {
    return (MissionCliGetContext()->playerFlags & PLAYER_FLAG_DEVELOPER) != 0;
}

int MissionCliIsConnected () {
    return (MissionCliGetContext()->playerFlags & PLAYER_FLAG_CONNECTED) != 0;
}

int MissionCliIsFlaggedInstance () {
    return (MissionCliGetContext()->stateFlags & MISSION_STATE_FLAGGED_INSTANCE) != 0;
}

int MissionCliIsTransferPending () {
    return (MissionCliGetContext()->stateFlags & (MISSION_STATE_TRANSFERRING | MISSION_STATE_CONNECTING)) != 0;
}

const wchar_t * MissionCliGetPlayerName () {
    return MissionCliGetContext()->playerName;
}

void MissionCliSetPlayerName (const wchar_t name[]) {
    MissionCliContext * context = MissionCliGetContext();
    StrCopy(context->playerName, name, MISSION_PLAYER_NAME_CHARS);
}

const uint8_t * MissionCliGetCharacterId () {
    return MissionCliGetContext()->characterId;
}

void MissionCliSetCharacterId (const uint8_t characterId[16]) {
    memcpy(MissionCliGetContext()->characterId, characterId, sizeof(MissionCliContext::characterId));
}

const wchar_t * MissionCliGetAccountEmail () {
    return MissionCliGetContext()->accountEmail;
}

void MissionCliSetAccountEmail (const wchar_t email[]) {
    MissionCliContext * context = MissionCliGetContext();
    StrCopy(context->accountEmail, email, MISSION_ACCOUNT_EMAIL_CHARS);
}

void MissionCliSetServerTime (uint64_t serverTime) {
    MissionCliGetContext()->serverTimeOffset = (int64_t) (serverTime - TimeGetFileTime());
}

uint64_t MissionCliGetServerTime () {
    return TimeGetFileTime() + (uint64_t) MissionCliGetContext()->serverTimeOffset;
}

uint32_t MissionCliGetItemRefreshValue () {
    return MissionCliGetContext()->itemRefreshValue;
}

unsigned MissionCliGetMissionType () {
    return MsGetRecord().mapType;
}

uint32_t MissionCliGetMissionFlags () {
    return MsGetRecord().flags;
}

unsigned MissionCliGetWorld () {
    return MsGetRecord().worldMapGroup;
}

int MissionCliIsChapter5Mission () {
    return MsGetRecord().chapter == 5;
}

int MissionCliUsesAlternateContent () {
    int32_t home = GcApiGetHomeTerritory();
    return home == 5 || home == 6;
}

int MissionCliIsInternationalMap () {
    unsigned type = MissionCliGetMissionType();
    if (type == 4 || GcApiGetTerritory() == -2)
        return 1;
    return MissionCliGetMap() == MISSION_MAP_GAME && ((MissionCliGetMissionFlags() & 0x40000) || type == 6);
}

void MissionCliChapterMaskCompute (uint64_t access, uint64_t features, uint32_t masks[MISSION_MASKS]) {
    access &= MS_ACCESS_CHAPTER_BITS;
    features &= MS_FEATURE_CHAPTER_BITS;
    for (unsigned mask = 0; mask < MISSION_MASKS; ++mask) {
        uint32_t bits = 0;
        for (unsigned chapter = 1; chapter <= 5; ++chapter) {
            const MsChapterPattern & pattern = MS_CHAPTER_TABLE[chapter - 1][mask];
            if ((access & pattern.access) || (features & pattern.features))
                bits |= 1u << chapter;
        }
        masks[mask] = bits ? bits | 1 : 0;
    }
}

uint32_t MissionCliGetChapterMask () {
    uint32_t base = MsGetMask(MISSION_MASK_BASE);
    return base | MissionCliGetContext()->chapterMask[MISSION_MASK_C];
}

uint32_t MissionCliGetChapterMaskBase () {
    return MsGetMask(MISSION_MASK_BASE);
}

uint32_t MissionCliGetChapterMaskAlt () {
    return MsGetMask(MISSION_MASK_ALT);
}

void MissionCliResetChapterMasks () {
    for (uint32_t & mask : MissionCliGetContext()->chapterMask)
        mask = MISSION_MASK_UNSET;
}
