#pragma once
// The account client's context in property slot 10, shared by the files of
// this folder.

#include "client/account/acctcli.h"

#include "base/os/ospath.h"
#include "base/rtl/idmgr.h"

#include <cstdint>

struct AccountCliCounter {
    uint32_t featureId;
    uint32_t total;
    uint32_t used;
};

// Times are TimeGetSeconds values. Only the first record's endTime runs.
struct AccountCliPromotion {
    uint32_t key;
    uint32_t duration;
    uint32_t endTime;
    uint32_t expiryTime;
    uint32_t warnedMask;  // bit i: the warning at threshold i was given
};

struct AccountPvpUnlockEntry {
    uint32_t unlockIndex;
    uint32_t first;  // into the pool
    uint32_t count;
};

// A received PvP unlock list: entries sorted by unlockIndex, their modifier
// words back to back in the pool, and a bit per unlock that has an entry.
struct AccountPvpList {
    TArray<uint32_t>              pool;
    TArray<AccountPvpUnlockEntry> entries;
    BitArray                      bits;
};

constexpr uint32_t ACCOUNT_UNLOCKS_PVP_LOADED = 0x1;

struct AccountUnlocks {
    BitArray       unlockFlags;
    AccountPvpList pvp;
    AccountPvpList staged;  // arrival order until the commit
    BitArray       skillBits;
    uint32_t       flags = 0;
};

union AccountTemplateData {
    AccountTemplateDataSkill skill;
    AccountTemplateDataEquip equip;
};

struct AccountTemplateDir {
    unsigned id;
    unsigned type;
    wchar_t  name[OS_MAX_PATH];
};

// Data whose first word is 0 has not been read from the file yet.
struct AccountTemplateRecord {
    unsigned            id;
    unsigned            store;
    unsigned            type;
    wchar_t             name[OS_MAX_PATH];
    AccountTemplateData data;
};

enum : unsigned {
    ACCOUNT_TEMPLATE_NOT_LOADED = 0,
    ACCOUNT_TEMPLATE_LOADING    = 1,
    ACCOUNT_TEMPLATE_LOADED     = 2,
};

// Records are owned through the id tables; lookups by name scan them, since
// a player keeps tens of templates, not thousands.
struct AccountTemplateStore {
    unsigned m_state[ACCOUNT_TEMPLATE_TYPES] = {};
    IdMgr    m_templateDirIdManager;
    IdMgr    m_templateIdManager;
};

struct AccountCliContext {
    TArray<AccountCliCounter>   counters;
    TArray<AccountCliPromotion> promotions;
    AccountTemplateStore        templates;
    AccountUnlocks              unlocks;
};

AccountCliContext * AccountCliGetContext ();
// The name as it may be stored and used as a path below the type's folder;
// empty when nothing is left or a folder or file part names a device.
void AccountTemplateCleanName (wchar_t dest[OS_MAX_PATH], const wchar_t source[]);
void AcctBroadcast (unsigned msgId, const void * payload);
void AcctTemplateDestroyAll (AccountTemplateStore * store);

// Receive handlers of the game protocol; each returns 1.
int AccountCliRecvCounter (const void * record, void * param);
int AccountCliRecvPromotionRemove (const void * record, void * param);
int AccountCliRecvPromotionSet (const void * record, void * param);
int AccountCliRecvPromotionTick (const void * record, void * param);
int AccountCliRecvText (const void * record, void * param);
int AccountCliRecvUnlockFlagClear (const void * record, void * param);
int AccountCliRecvUnlockFlagSet (const void * record, void * param);
int AccountCliRecvUnlockFlagsSet (const void * record, void * param);
int AccountCliRecvPvpUnlockRemove (const void * record, void * param);
int AccountCliRecvPvpUnlockSet (const void * record, void * param);
int AccountCliRecvPvpUnlockStage (const void * record, void * param);
int AccountCliRecvPvpUnlocksCommit (const void * record, void * param);
int AccountCliRecvSkillLock (const void * record, void * param);
int AccountCliRecvSkillUnlock (const void * record, void * param);
int AccountCliRecvSkillsSet (const void * record, void * param);
