// The account's unlocked content: unlock flags, PvP unlocks with their
// modifier words, and skills. A PvP unlock index from the server is checked
// before any table is indexed with it; a batch is sorted when it is
// committed, since every lookup searches the entries by unlock index.

#include "client/account/acctcli_local.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "client/const/constitem.h"
#include "client/item/itemname.h"

#include <algorithm>

namespace {

constexpr unsigned ACCT_PVP_MODIFIERS_MAX = 64;

struct AcctMsgWord {
    uint32_t msgId;
    uint32_t value;
};

struct AcctMsgUnlockFlag {
    uint32_t msgId;
    uint32_t unlock;
    uint32_t value1;
    uint32_t value2;
    uint32_t value3;
    uint32_t noNotify;
};

template <unsigned N> struct AcctMsgWords {
    uint32_t msgId;
    uint32_t count;
    uint32_t words[N];
};

struct AcctMsgPvpSet {
    uint32_t msgId;
    uint32_t unlockIndex;
    uint32_t noNotify;
    uint32_t count;
    uint32_t modifiers[ACCT_PVP_MODIFIERS_MAX];
};

struct AcctMsgPvpStage {
    uint32_t msgId;
    uint32_t unlockIndex;
    uint32_t count;
    uint32_t modifiers[ACCT_PVP_MODIFIERS_MAX];
};

struct AcctMsgSkillUnlock {
    uint32_t msgId;
    uint32_t skill;
    uint32_t noNotify;
};

AccountUnlocks & AcctUnlocks () {
    return AccountCliGetContext()->unlocks;
}

bool AcctPvpIndexValid (const char operation[], uint32_t unlockIndex) {
    if (unlockIndex < ITEM_PVP_UNLOCK_COUNT)
        return true;
    LogPrintf(LOG_ERROR, "%s (unlock %u): Unlock index out of range", operation, unlockIndex);
    return false;
}

AccountPvpUnlockEntry * AcctPvpLowerBound (TArray<AccountPvpUnlockEntry> & entries, uint32_t unlockIndex) {
    return std::lower_bound(entries.begin(), entries.end(), unlockIndex,
                            [] (const AccountPvpUnlockEntry & entry, uint32_t index) {
                                return entry.unlockIndex < index;
                            });
}

template <class T> void AcctTake (TArray<T> * target, TArray<T> * source) {
    unsigned count = source->Count();
    target->Attach(source->Detach(), count);
}

void AcctSetWords (BitArray * bits, uint32_t count, const uint32_t words[]) {
    bits->SetBytes(words, count * (unsigned) sizeof(uint32_t));
}

} // namespace

CodedText AccountCliPvpUnlockGetText (unsigned unlockIndex, unsigned textFlags, CodedText * outText,
                                      CodedText * outValue) {
    ASSERT(unlockIndex < ITEM_PVP_UNLOCK_COUNT);
    if (outText)
        *outText = nullptr;
    if (outValue)
        *outValue = nullptr;
    AccountUnlocks & unlocks = AcctUnlocks();
    unsigned         count;
    const uint32_t * modifiers;
    if (unlocks.pvp.bits.BitTest(unlockIndex)) {
        AccountPvpUnlockEntry * entry = AcctPvpLowerBound(unlocks.pvp.entries, unlockIndex);
        bool unlock = entry != unlocks.pvp.entries.end() && entry->unlockIndex == unlockIndex;
        ASSERT(unlock);
        count     = entry->count;
        modifiers = unlocks.pvp.pool.Ptr() + entry->first;
    }
    else {
        const ConstItemPvpUnlock & record = ConstItemGetPvpUnlock(unlockIndex);
        count     = record.modifierCount;
        modifiers = record.modifiers;
    }
    return ItemCliGetPvpUnlockName(unlockIndex, textFlags, count, modifiers, outText, outValue);
}

void AccountCliGetPvpUnlockBits (const BitArray ** out) {
    *out = &AcctUnlocks().pvp.bits;
}

bool AccountCliArePvpUnlocksLoaded () {
    return (AcctUnlocks().flags & ACCOUNT_UNLOCKS_PVP_LOADED) != 0;
}

void AccountCliGetSkillUnlockBits (const BitArray ** out) {
    *out = &AcctUnlocks().skillBits;
}

void AccountCliGetUnlockFlagBits (const BitArray ** out) {
    *out = &AcctUnlocks().unlockFlags;
}

int AccountCliRecvUnlockFlagClear (const void * record, void *) {
    uint32_t unlock = ((const AcctMsgWord *) record)->value;
    AcctUnlocks().unlockFlags.ClearBit(unlock);
    AcctBroadcast(UI_MSG_ACCOUNT_UNLOCK_FLAG_CLEARED, &unlock);
    return 1;
}

int AccountCliRecvUnlockFlagSet (const void * record, void *) {
    const AcctMsgUnlockFlag & msg = *(const AcctMsgUnlockFlag *) record;
    AcctUnlocks().unlockFlags.SetBit(msg.unlock);
    if (!msg.noNotify) {
        uint32_t payload[4] = { msg.unlock, msg.value1, msg.value2, msg.value3 };
        AcctBroadcast(UI_MSG_ACCOUNT_UNLOCK_ADDED, payload);
    }
    return 1;
}

int AccountCliRecvUnlockFlagsSet (const void * record, void *) {
    const AcctMsgWords<8> & msg = *(const AcctMsgWords<8> *) record;
    AcctSetWords(&AcctUnlocks().unlockFlags, msg.count, msg.words);
    AcctBroadcast(UI_MSG_ACCOUNT_UNLOCK_FLAGS_SET, nullptr);
    return 1;
}

int AccountCliRecvPvpUnlockRemove (const void * record, void *) {
    uint32_t       unlockIndex = ((const AcctMsgWord *) record)->value;
    AccountPvpList & pvp       = AcctUnlocks().pvp;
    if (!AcctPvpIndexValid("PvpUnlockRemove", unlockIndex) || !pvp.bits.BitTest(unlockIndex))
        return 1;
    pvp.bits.ClearBit(unlockIndex);
    AccountPvpUnlockEntry * entry   = AcctPvpLowerBound(pvp.entries, unlockIndex);
    bool                    deleted = entry != pvp.entries.end() && entry->unlockIndex == unlockIndex;
    ASSERT(deleted);
    pvp.entries.DeleteOrdered((unsigned) (entry - pvp.entries.begin()));
    AcctBroadcast(UI_MSG_PVP_UNLOCK_REMOVED, &unlockIndex);
    return 1;
}

int AccountCliRecvPvpUnlockSet (const void * record, void *) {
    const AcctMsgPvpSet & msg = *(const AcctMsgPvpSet *) record;
    if (!AcctPvpIndexValid("PvpUnlockSet", msg.unlockIndex))
        return 1;
    AccountPvpList & pvp = AcctUnlocks().pvp;
    pvp.bits.SetBit(msg.unlockIndex);
    AccountPvpUnlockEntry * entry = AcctPvpLowerBound(pvp.entries, msg.unlockIndex);
    uint32_t                first = pvp.pool.Count();
    if (entry != pvp.entries.end() && entry->unlockIndex == msg.unlockIndex) {
        if (entry->count == msg.count)
            first = entry->first;
        else
            *entry = { msg.unlockIndex, first, msg.count };
    }
    else {
        pvp.entries.Insert((unsigned) (entry - pvp.entries.begin()), { msg.unlockIndex, first, msg.count });
    }
    if (first == pvp.pool.Count())
        pvp.pool.SetCount(first + msg.count);
    for (unsigned i = 0; i < msg.count; ++i)
        pvp.pool[first + i] = msg.modifiers[i];

    if (!msg.noNotify) {
        UiMsgPvpItemUnlocked payload = { msg.unlockIndex, nullptr, nullptr,
                                         ConstItemGetPvpUnlock(msg.unlockIndex).word0 };
        AccountCliPvpUnlockGetText(msg.unlockIndex, 1, &payload.text, &payload.value);
        AcctBroadcast(UI_MSG_PVP_ITEM_UNLOCKED, &payload);
    }
    return 1;
}

int AccountCliRecvPvpUnlockStage (const void * record, void *) {
    const AcctMsgPvpStage & msg = *(const AcctMsgPvpStage *) record;
    if (!AcctPvpIndexValid("PvpUnlockStage", msg.unlockIndex))
        return 1;
    AccountPvpList & staged = AcctUnlocks().staged;
    staged.bits.SetBit(msg.unlockIndex);
    staged.entries.Add({ msg.unlockIndex, staged.pool.Count(), msg.count });
    for (unsigned i = 0; i < msg.count; ++i)
        staged.pool.Add(msg.modifiers[i]);
    return 1;
}

int AccountCliRecvPvpUnlocksCommit (const void *, void *) {
    AccountUnlocks & unlocks = AcctUnlocks();
    std::stable_sort(unlocks.staged.entries.begin(), unlocks.staged.entries.end(),
                     [] (const AccountPvpUnlockEntry & a, const AccountPvpUnlockEntry & b) {
                         return a.unlockIndex < b.unlockIndex;
                     });
    AcctTake(&unlocks.pvp.pool, &unlocks.staged.pool);
    AcctTake(&unlocks.pvp.entries, &unlocks.staged.entries);
    AcctTake<uint32_t>(&unlocks.pvp.bits, &unlocks.staged.bits);
    unlocks.flags |= ACCOUNT_UNLOCKS_PVP_LOADED;
    AcctBroadcast(UI_MSG_PVP_UNLOCKS_LOADED, nullptr);
    return 1;
}

int AccountCliRecvSkillLock (const void * record, void *) {
    uint32_t skill = ((const AcctMsgWord *) record)->value;
    AcctUnlocks().skillBits.ClearBit(skill);
    AcctBroadcast(UI_MSG_ACCOUNT_SKILL_LOCKED, &skill);
    return 1;
}

int AccountCliRecvSkillUnlock (const void * record, void *) {
    const AcctMsgSkillUnlock & msg = *(const AcctMsgSkillUnlock *) record;
    AcctUnlocks().skillBits.SetBit(msg.skill);
    if (!msg.noNotify) {
        uint32_t payload[2] = { msg.skill, 0 };
        AcctBroadcast(UI_MSG_ACCOUNT_SKILL_UNLOCKED, payload);
    }
    return 1;
}

int AccountCliRecvSkillsSet (const void * record, void *) {
    const AcctMsgWords<128> & msg = *(const AcctMsgWords<128> *) record;
    AcctSetWords(&AcctUnlocks().skillBits, msg.count, msg.words);
    AcctBroadcast(UI_MSG_ACCOUNT_SKILLS_SET, nullptr);
    return 1;
}
