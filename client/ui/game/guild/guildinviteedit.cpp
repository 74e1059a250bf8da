// The invite edit: a name field and a "+" button that invites that name for
// a gold fee. Not carrying the fee is caught before any request is made;
// otherwise the player confirms the fee and the name first.

#include "base/rtl/str.h"
#include "client/guild/guildcli.h"
#include "client/item/itcli.h"
#include "client/item/itemname.h"
#include "client/ui/controls/uictlchardlg.h"
#include "client/ui/controls/uictldlg.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/controls/gmctleditfocus.h"
#include "client/ui/game/controls/gmctlgold.h"
#include "client/ui/game/guild/guildlocal.h"
#include "client/ui/game/guild/guildtransaction.h"
#include "client/ui/uierror.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/dialog/dlgmsg.h"
#include "engine/frame/frinput.h"

#include <iterator>

namespace {

constexpr uint32_t GUILD_INVITE_BTN_STYLES     = FRAME_STYLE_DISABLED;
constexpr uint32_t GUILD_INVITE_EDIT_STYLES    = 0x92E000;
constexpr uint32_t GUILD_INVITE_GOLD_STYLES    = 0x21000;
constexpr uint32_t GUILD_INVITE_CONFIRM_STYLES = 0x254030;
constexpr unsigned GUILD_INVITE_TEXT_YES       = 25;
constexpr unsigned GUILD_INVITE_TEXT_NO        = 26;
constexpr uint32_t GUILD_INVITE_KIND_NONE      = GUILD_INVITATION_KINDS;
constexpr unsigned GUILD_INVITE_MAX_CHARS      = 32;

struct GuildInviteDef {
    uint32_t kind;
    uint32_t goldCost;
    unsigned noGoldTextId;
    unsigned maxChars;
    unsigned transaction;
    unsigned confirmTextId;  // 0: sent without asking
};

const GuildInviteDef s_inviteDef[] = {
    { GUILD_INVITE_ALLIANCE, 1000, 28231, 32, GUILD_TRANSACTION_INVITE_ALLIANCE, 523 },
    { GUILD_INVITE_GUEST, 100, 28232, 20, GUILD_TRANSACTION_INVITE_GUEST, 524 },
    { GUILD_INVITE_MEMBERSHIP, 100, 28233, 20, GUILD_TRANSACTION_INVITE_MEMBER, 525 },
};
static_assert(std::size(s_inviteDef) == GUILD_INVITATION_KINDS);

class GuildInviteEdit : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    const GuildInviteDef & Row () const { return s_inviteDef[m_kind]; }
    void    ReadName (wchar_t name[GUILD_INVITE_MAX_CHARS]) const;
    void    CloseBoxes ();
    void    Invite ();
    void    Send ();

    uint32_t m_kind = GUILD_INVITE_KIND_NONE;
};

void GuildInviteEdit::OnCreate (void * msg) {
    const uint32_t kind = (uint32_t) (uintptr_t) *(void **) msg;
    UI_ASSERT_NAMED(kind < std::size(s_inviteDef), "(unsigned)inviteType < arrsize(s_inviteDef)");
    m_kind = kind;
    FrameCreate(m_frameId, GUILD_INVITE_BTN_STYLES, GUILD_INVITE_EDIT_CHILD_INVITE, UiCtlPlusBtnProc, nullptr,
                L"BtnInvite");
    CtlEditSetMaxChars(FrameCreate(m_frameId, GUILD_INVITE_EDIT_STYLES, GUILD_INVITE_EDIT_CHILD_EDIT,
                                   GmCtlEditFocusProc, nullptr, L"EditInvite"),
                       Row().maxChars);
    if (Row().goldCost) {
        const FrameId gold = FrameCreate(m_frameId, GUILD_INVITE_GOLD_STYLES, GUILD_INVITE_EDIT_CHILD_GOLD, GmGoldProc,
                                         nullptr, L"Gold");
        FrameSendMsg(gold, GM_GOLD_MSG_SET_AMOUNT, FrameMsgFromValue(Row().goldCost), nullptr);
        FrameSetForm(m_frameId, L"GuildInviteEdit");
    } else {
        FrameSetForm(m_frameId, L"GuildInviteEdit-NoGold");
    }
    FrameSetMouseFlags(m_frameId, 0, ~0u);
}

void GuildInviteEdit::ReadName (wchar_t name[GUILD_INVITE_MAX_CHARS]) const {
    CtlEditGetText(Child(GUILD_INVITE_EDIT_CHILD_EDIT), Row().maxChars, name);
}

void GuildInviteEdit::CloseBoxes () {
    for (FrameChildCode code : { GUILD_INVITE_EDIT_CHILD_MSG_BOX, GUILD_INVITE_EDIT_CHILD_CONFIRM }) {
        if (const FrameId box = Child(code))
            FrameDestroy(box);
    }
}

void GuildInviteEdit::Invite () {
    CloseBoxes();
    const GuildInviteDef & row = Row();
    wchar_t                name[GUILD_INVITE_MAX_CHARS];
    ReadName(name);
    const unsigned gold = ItemCliGetGold();
    if (gold < row.goldCost) {
        UiMsgBoxCreate(m_frameId, GUILD_INVITE_EDIT_CHILD_MSG_BOX,
                       TextEncodeParams(row.noGoldTextId,
                                        { { 10, ItemCliFormatMoney(row.goldCost - gold, true) }, { 8, name } }),
                       0, 0);
        return;
    }
    if (!row.goldCost || !row.confirmTextId) {
        Send();
        return;
    }
    const FrameId box =
        FrameCreate(m_frameId, GUILD_INVITE_CONFIRM_STYLES, GUILD_INVITE_EDIT_CHILD_CONFIRM, UiCharDlgProc,
                    (void *) TextEncodeParams(row.confirmTextId,
                                              { { 10, ItemCliFormatMoney(row.goldCost, true) }, { 8, name } }),
                    nullptr);
    FrameSubclass(box, UiCtlDlgProc, 0);
    FrameSendMsg(box, DLG_MSG_SET_BTN6, (void *) TextEncode(GUILD_INVITE_TEXT_YES), nullptr);
    FrameSendMsg(box, DLG_MSG_SET_BTN4, (void *) TextEncode(GUILD_INVITE_TEXT_NO), nullptr);
}

void GuildInviteEdit::Send () {
    wchar_t name[GUILD_INVITE_MAX_CHARS];
    ReadName(name);
    const FrameId edit = Child(GUILD_INVITE_EDIT_CHILD_EDIT);
    CtlEditSetText(edit, L"");
    FrameEnable(Child(GUILD_INVITE_EDIT_CHILD_INVITE), false);
    GuildTransactionBegin(Row().transaction, (uintptr_t) name, name);
}

void GuildInviteEdit::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case GUILD_INVITE_EDIT_CHILD_EDIT:
            if (note.notifyId == CTL_EDIT_NOTIFY_CHANGED)
                FrameEnable(Child(GUILD_INVITE_EDIT_CHILD_INVITE),
                            CtlEditGetTextLength(Child(GUILD_INVITE_EDIT_CHILD_EDIT)) != 0);
            else if (note.notifyId == CTL_EDIT_NOTIFY_ENTER)
                FrameSendMsg(Child(GUILD_INVITE_EDIT_CHILD_INVITE), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            break;
        case GUILD_INVITE_EDIT_CHILD_INVITE:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Invite();
            break;
        case GUILD_INVITE_EDIT_CHILD_CONFIRM:
            if (note.notifyId == DLG_MSG_NOTIFY_BTN6)
                Send();
            break;
    }
}

} // namespace

int GuildInviteEditProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildInviteEdit>(hdr, msg, reply);
}
