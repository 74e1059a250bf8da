// The guild transaction manager. A request the guild client refuses itself
// completes inside GuildTransactionBegin (its result broadcast arrives before
// the call returns), so Begin looks its id up again before handing it out.

#include "client/ui/game/guild/guildtransaction.h"
#include "client/ui/game/guild/guildlocal.h"

#include "base/rtl/array.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "client/comm/commcli.h"
#include "client/guild/guildcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/uiapi.h"
#include "client/ui/uierror.h"

#include <new>

namespace {

constexpr unsigned GUILD_TRANSACTION_GROWTH = 3;
constexpr unsigned GUILD_TEXT_REFUSED       = 71292;  // result 11 outside the table
constexpr unsigned GUILD_TEXT_GENERIC_ERROR = 617;
constexpr uint32_t GUILD_RESULT_REFUSED     = 11;
constexpr uint32_t GUILD_RESULT_ANY         = UINT32_MAX;

struct GuildTransaction {
    unsigned type;
    int32_t  id;
    wchar_t  name[GUILD_NAME_CHARS];
};

struct GuildTransactionMgr {
    int32_t                  nextId = 1;
    TArray<GuildTransaction> pending{ GUILD_TRANSACTION_GROWTH };
};

GuildTransactionMgr * s_transactionMgr;

struct GuildTransactionTexts {
    unsigned typeNameTextId;
    unsigned successTextId;
};

const GuildTransactionTexts s_transactionTexts[GUILD_TRANSACTIONS] = {
    { GUILD_TEXT_NONE, 0 }, { 595, 1836 }, { 596, 1837 }, { 605, 27934 }, { 593, 1846 },
    { 592, 1845 },          { 599, 27935 }, { 594, 27932 }, { 607, 27933 }, { 598, 1840 },
    { 600, 1841 },          { 602, 1847 }, { 603, 1848 }, { 604, 1849 }, { 610, 27936 },
    { 624, 27937 },         { 606, 1851 }, { 27532, 27938 }, { 27533, 27939 },
};

constexpr uint32_t Types (std::initializer_list<unsigned> types) {
    uint32_t mask = 0;
    for (unsigned type : types)
        mask |= 1u << type;
    return mask;
}

// The specific error texts, first match wins; they name the transaction.
struct GuildErrorRow {
    uint32_t types;
    uint32_t result;  // GUILD_RESULT_ANY: any code not listed before
    unsigned textId;
};

const GuildErrorRow s_errorTexts[] = {
    { Types({ 1 }), 25, 619 },       { Types({ 1 }), 26, 620 },       { Types({ 1 }), 29, 621 },
    { Types({ 2 }), 25, 622 },       { Types({ 2 }), 26, 623 },
    { Types({ 3 }), 10, 1852 },      { Types({ 3 }), 19, 643 },       { Types({ 3 }), GUILD_RESULT_ANY, 641 },
    { Types({ 4, 7 }), 3, 34372 },   { Types({ 4, 7 }), 17, 642 },    { Types({ 5, 8 }), 17, 1835 },
    { Types({ 6 }), 3, 1842 },       { Types({ 6 }), 4, 32230 },      { Types({ 6 }), 5, 1843 },
    { Types({ 6 }), 6, 32926 },      { Types({ 6 }), 7, 28236 },      { Types({ 6 }), 13, 28234 },
    { Types({ 6 }), 15, 28235 },     { Types({ 6 }), 22, 31698 },     { Types({ 6 }), 23, 28237 },
    { Types({ 6 }), 25, 632 },
    { Types({ 9, 10 }), 12, 629 },   { Types({ 9, 10 }), 14, 625 },   { Types({ 9, 10 }), 15, 626 },
    { Types({ 9, 10 }), 16, 628 },   { Types({ 9, 10 }), 18, 627 },   { Types({ 9, 10 }), 21, 630 },
    { Types({ 9, 10 }), 23, 631 },   { Types({ 9, 10 }), 25, 632 },   { Types({ 9, 10 }), 26, 633 },
    { Types({ 11, 13 }), 19, 643 },  { Types({ 11, 13 }), 25, 634 },  { Types({ 11, 13 }), 26, 635 },
    { Types({ 12 }), 13, 28239 },    { Types({ 12 }), 25, 28238 },
    { Types({ 14 }), 20, 28240 },
    { Types({ 15 }), 19, 643 },      { Types({ 15 }), 20, 28241 },
    { Types({ 16 }), 25, 637 },      { Types({ 16 }), 26, 638 },      { Types({ 16 }), 29, 639 },
    { Types({ 17 }), 17, 1838 },     { Types({ 17 }), 25, 1839 },
    { Types({ 18 }), 17, 27928 },    { Types({ 18 }), 25, 27929 },
};

GuildTransactionMgr & Mgr () {
    UI_ASSERT_NAMED(s_transactionMgr, "s_transactionMgr");
    return *s_transactionMgr;
}

int FindPending (int32_t id) {
    const TArray<GuildTransaction> & pending = Mgr().pending;
    for (unsigned i = 0; i < pending.Count(); ++i) {
        if (pending[i].id == id)
            return (int) i;
    }
    return -1;
}

const wchar_t * Name (uintptr_t operand) {
    return (const wchar_t *) operand;
}

void SendRequest (unsigned type, uintptr_t operand, uint32_t serial) {
    switch (type) {
        case GUILD_TRANSACTION_MEMBER_1: GuildCliRequestMember(177, Name(operand), serial); break;
        case GUILD_TRANSACTION_MEMBER_2: GuildCliRequestMember(178, Name(operand), serial); break;
        case GUILD_TRANSACTION_LEAVE:
        case GUILD_TRANSACTION_LEAVE_15:
            UI_ASSERT_NAMED(!operand, "!operand");
            GuildCliLeave(serial);
            break;
        case GUILD_TRANSACTION_ACCEPT_ALLIANCE:
        case GUILD_TRANSACTION_ACCEPT_MEMBERSHIP: GuildCliAcceptInvitation((unsigned) operand, serial); break;
        case GUILD_TRANSACTION_INVITE_ALLIANCE:
            GuildCliInvite(Name(operand), GUILD_INVITE_ALLIANCE, serial);
            break;
        case GUILD_TRANSACTION_DECLINE:
        case GUILD_TRANSACTION_DECLINE_MEMBERSHIP: GuildCliDeclineInvitation((unsigned) operand, serial); break;
        case GUILD_TRANSACTION_INVITE_GUEST: GuildCliInvite(Name(operand), GUILD_INVITE_GUEST, serial); break;
        case GUILD_TRANSACTION_INVITE_MEMBER:
            GuildCliInvite(Name(operand), GUILD_INVITE_MEMBERSHIP, serial);
            break;
        case GUILD_TRANSACTION_MEMBER_11: GuildCliRequestMember(182, Name(operand), serial); break;
        case GUILD_TRANSACTION_VALUE: GuildCliRequestValue((uint32_t) operand, serial); break;
        case GUILD_TRANSACTION_MEMBER_13: GuildCliRequestMember(184, Name(operand), serial); break;
        case GUILD_TRANSACTION_LEAVE_ALLIANCE:
            UI_ASSERT_NAMED(!operand, "!operand");
            GuildCliLeaveAlliance(serial);
            break;
        case GUILD_TRANSACTION_MEMBER_16: GuildCliRequestMember(187, Name(operand), serial); break;
        case GUILD_TRANSACTION_KIND_NAME_GUILD: GuildCliRequestKindName(0, Name(operand), serial); break;
        case GUILD_TRANSACTION_KIND_NAME_MEMBER: GuildCliRequestKindName(2, Name(operand), serial); break;
        default: ASSERT_SWITCH(type);
    }
}

void PostSuccess (const GuildTransaction & transaction) {
    if (transaction.type <= GUILD_TRANSACTION_NONE || transaction.type >= GUILD_TRANSACTIONS)
        return;
    const unsigned textId = s_transactionTexts[transaction.type].successTextId;
    CommCliPostCodedText(GUILD_TRANSACTION_CHANNEL, transaction.name[0]
                                                        ? TextEncodeParams(textId, { { 7, transaction.name } })
                                                        : TextEncode(textId));
    if (transaction.type == GUILD_TRANSACTION_ACCEPT_MEMBERSHIP)
        UiPlaySound(GUILD_SOUND_JOINED, nullptr);
}

} // namespace

const wchar_t GUILD_SOUND_JOINED[] = { 0x11EB, 0x0102, 0 };

void GuildTransactionMgrCreate () {
    UI_ASSERT_NAMED(!s_transactionMgr, "!s_transactionMgr");
    s_transactionMgr = new (MEM_ALLOC(sizeof(GuildTransactionMgr))) GuildTransactionMgr;
}

void GuildTransactionMgrDestroy () {
    if (!s_transactionMgr)
        return;
    s_transactionMgr->~GuildTransactionMgr();
    MemFree(s_transactionMgr);
    s_transactionMgr = nullptr;
}

int32_t GuildTransactionBegin (unsigned type, uintptr_t operand, const wchar_t name[]) {
    UI_ASSERT_NAMED(type > GUILD_TRANSACTION_NONE && type < GUILD_TRANSACTIONS,
                    "type > TRANSACTION_NONE && type < TRANSACTIONS");
    GuildTransactionMgr & mgr = Mgr();
    GuildTransaction transaction = { type, mgr.nextId++, {} };
    StrCopy(transaction.name, name ? name : L"", GUILD_NAME_CHARS);
    mgr.pending.Add(transaction);
    SendRequest(type, operand, (uint32_t) transaction.id);
    // The request may have ended the window and with it the manager.
    return s_transactionMgr && FindPending(transaction.id) >= 0 ? transaction.id : 0;
}

void GuildTransactionOnDone (const uint32_t record[2]) {
    const int index = FindPending((int32_t) record[0]);
    if (index < 0)
        return;
    const GuildTransaction transaction = Mgr().pending[(unsigned) index];
    Mgr().pending.DeleteUnordered((unsigned) index);
    if (!record[1])
        PostSuccess(transaction);
    else
        UiMsgBoxCreate(0, GUILD_TRANSACTION_CHILD_ERROR_BOX,
                       GuildTransactionErrorText(transaction.type, record[1], transaction.name), 0, 0);
}

CodedText GuildTransactionErrorText (unsigned type, uint32_t result, const wchar_t name[]) {
    const uint32_t bit = type < 32 ? 1u << type : 0;
    for (const GuildErrorRow & row : s_errorTexts) {
        if ((row.types & bit) && (row.result == result || row.result == GUILD_RESULT_ANY))
            return TextEncodeParams(row.textId, { { 7, name } });
    }
    if (result == GUILD_RESULT_REFUSED)
        return TextEncodeParams(GUILD_TEXT_REFUSED, { { 7, name } });
    UI_ASSERT_NAMED(type < GUILD_TRANSACTIONS, "type < TRANSACTIONS");
    return TextEncodeParams(GUILD_TEXT_GENERIC_ERROR,
                            { { 10, TextEncode(s_transactionTexts[type].typeNameTextId) }, { 8, name }, { 1, result } });
}
