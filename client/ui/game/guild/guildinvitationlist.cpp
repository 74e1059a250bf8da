// The invitations page and its invitation lists, one per invitation kind.
// A line's user word holds the id of a request in flight for it; while it is
// set the line's buttons stay disabled, and a refusal clears it so the
// player can try again.

#include "client/guild/guildcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/guild/guildlocal.h"
#include "client/ui/game/guild/guildtransaction.h"
#include "client/ui/uigame.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frtext.h"

#include <cstring>

namespace {

constexpr uint32_t GUILD_INVITE_TITLE_STYLES  = 0x80000;
constexpr int      GUILD_INVITE_TITLE_FONT    = 8;
constexpr Argb     GUILD_INVITE_TITLE_COLOR   = 0xFFFFEAB8;
constexpr unsigned GUILD_INVITE_TEXT_CREATE_TITLE = 526;
constexpr unsigned GUILD_INVITE_TEXT_CREATE   = 527;
constexpr uint32_t GUILD_LIST_HEADER_STYLES   = 0xA0000;
constexpr uint32_t GUILD_LIST_BTN_STYLES      = 0x20000;
constexpr uint32_t GUILD_LIST_VIEW_STYLES     = 0x20000;
constexpr uint32_t GUILD_LIST_PAGE_STYLES     = CTL_FRAMELIST_STYLE_SELECT_NEXT | CTL_FRAMELIST_STYLE_AUTO_SELECT;
constexpr unsigned GUILD_LIST_TEXT_JOIN       = 518;
constexpr unsigned GUILD_LIST_TEXT_ACCEPT     = 528;
constexpr unsigned GUILD_LIST_TEXT_DECLINE    = 529;
constexpr uint32_t GUILD_LIST_KIND_NONE       = GUILD_INVITATION_KINDS;

const unsigned s_headerTexts[GUILD_INVITATION_KINDS] = { 517, 530, 27727 };

const unsigned s_listMsgs[] = {
    UI_MSG_GUILD_OWN_RANK_CHANGED,
    UI_MSG_GUILD_INVITATION_ADDED,
    UI_MSG_GUILD_INVITATION_REMOVED,
    UI_MSG_GUILD_REQUEST_DONE,
};

class GuildInvitationList : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId List () const { return CtlViewGetPage(Child(GUILD_INVITE_LIST_CHILD_LIST)); }
    // The selected line, or 0.
    FrameId Selected (FrameChildCode * code) const;
    const GuildInvitation * SelectedInvitation (FrameId * line) const;
    void    AddLine (const GuildInvitation & invitation);
    void    UpdateButtons ();
    void    Accept ();
    void    Decline ();
    void    OnRequestDone (int32_t id, uint32_t result);

    int32_t  m_acceptTransactionId = 0;
    uint32_t m_kind                = GUILD_LIST_KIND_NONE;
};

void GuildInvitationList::OnCreate (void * msg) {
    m_kind = (uint32_t) (uintptr_t) *(void **) msg;
    UI_ASSERT_NAMED(m_kind < GUILD_INVITATION_KINDS, "kind < GUILD_INVITATION_KINDS");
    CtlTextSetCodedText(FrameCreate(m_frameId, GUILD_LIST_HEADER_STYLES, GUILD_INVITE_LIST_CHILD_HEADER,
                                    UiCtlTitleTextProc, nullptr, L"TxtHeader"),
                        TextEncode(s_headerTexts[m_kind]));
    CtlBtnSetText(FrameCreate(m_frameId, GUILD_LIST_BTN_STYLES, GUILD_INVITE_LIST_CHILD_ACCEPT, UiCtlBtnProc, nullptr,
                              L"BtnAccept"),
                  TextEncode(m_kind == GUILD_INVITE_GUEST ? GUILD_LIST_TEXT_JOIN : GUILD_LIST_TEXT_ACCEPT));
    CtlBtnSetText(FrameCreate(m_frameId, GUILD_LIST_BTN_STYLES, GUILD_INVITE_LIST_CHILD_DECLINE, UiCtlBtnProc,
                              nullptr, L"BtnDecline"),
                  TextEncode(GUILD_LIST_TEXT_DECLINE));
    const FrameId view = FrameCreate(m_frameId, GUILD_LIST_VIEW_STYLES, GUILD_INVITE_LIST_CHILD_LIST, UiCtlViewProc,
                                     nullptr, L"ListInvites");
    CtlViewSetPage(view, GUILD_LIST_PAGE_STYLES, CtlFrameListSelectProc, nullptr);
    FrameSubclass(view, UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
    for (unsigned msgId : s_listMsgs)
        FrameRegisterMsg(m_frameId, msgId);

    unsigned slot = 0;
    while (const GuildInvitation * invitation = GuildCliEnumInvitations(&slot)) {
        if (invitation->kind == m_kind)
            AddLine(*invitation);
    }
    UpdateButtons();
}

void GuildInvitationList::AddLine (const GuildInvitation & invitation) {
    CtlFrameListAddItem(List(), 0, (FrameChildCode) invitation.slot, GuildInvitationProc, (void *) &invitation);
}

FrameId GuildInvitationList::Selected (FrameChildCode * code) const {
    const CtlFrameListSelection selection = CtlFrameListGetSelection(List());
    if (!selection.selected)
        return 0;
    *code = selection.code;
    return CtlFrameListGetItemFrameId(List(), selection.code);
}

const GuildInvitation * GuildInvitationList::SelectedInvitation (FrameId * line) const {
    FrameChildCode code = 0;
    *line = Selected(&code);
    if (!*line)
        return nullptr;
    const GuildInvitation * invitation = GuildCliGetInvitation((unsigned) code);
    UI_ASSERT_NAMED(invitation, "invite");
    return invitation;
}

void GuildInvitationList::UpdateButtons () {
    bool acceptShown  = true;
    bool declineShown = true;
    const wchar_t * form = L"GuildInvitationList-AcceptDecline";
    if (m_kind == GUILD_INVITE_ALLIANCE) {
        acceptShown = declineShown = GuildCliGetOwnRank() == GUILD_RANK_LEADER;
        form = declineShown ? L"GuildInvitationList-AcceptDecline" : L"GuildInvitationList";
    } else if (m_kind == GUILD_INVITE_GUEST) {
        acceptShown  = GuildIsAwayFromWorld1();
        declineShown = false;
        form         = acceptShown ? L"GuildInvitationList-Accept" : L"GuildInvitationList";
    }
    FrameChildCode code    = 0;
    const FrameId  line    = Selected(&code);
    const bool     free    = line && !FrameGetUserData(line);
    const FrameId  accept  = Child(GUILD_INVITE_LIST_CHILD_ACCEPT);
    const FrameId  decline = Child(GUILD_INVITE_LIST_CHILD_DECLINE);
    FrameShow(accept, acceptShown);
    FrameEnable(accept, acceptShown && free && !m_acceptTransactionId);
    FrameShow(decline, declineShown);
    FrameEnable(decline, declineShown && free);
    FrameSetForm(m_frameId, form);
}

void GuildInvitationList::Accept () {
    UI_ASSERT_NAMED(!m_acceptTransactionId, "!m_acceptTransactionId");
    FrameId                 line       = 0;
    const GuildInvitation * invitation = SelectedInvitation(&line);
    if (!invitation)
        return;
    if (invitation->kind == GUILD_INVITE_GUEST) {
        uint8_t guid[16];
        memcpy(guid, invitation->guid, sizeof(guid));
        FrameBroadcastMsg(UI_MSG_TRAVEL_GUILD_HALL, guid, nullptr);
    } else {
        const unsigned type = invitation->kind == GUILD_INVITE_MEMBERSHIP ? GUILD_TRANSACTION_ACCEPT_MEMBERSHIP
                                                                          : GUILD_TRANSACTION_ACCEPT_ALLIANCE;
        m_acceptTransactionId = GuildTransactionBegin(type, invitation->slot, invitation->guildName);
        FrameSetUserData(line, (uintptr_t) m_acceptTransactionId);
    }
    UpdateButtons();
}

void GuildInvitationList::Decline () {
    FrameId                 line       = 0;
    const GuildInvitation * invitation = SelectedInvitation(&line);
    if (!invitation)
        return;
    const unsigned type = invitation->kind == GUILD_INVITE_MEMBERSHIP ? GUILD_TRANSACTION_DECLINE_MEMBERSHIP
                                                                      : GUILD_TRANSACTION_DECLINE;
    const int32_t id = GuildTransactionBegin(type, invitation->slot, invitation->guildName);
    FrameSetUserData(line, (uintptr_t) id);
    UpdateButtons();
}

void GuildInvitationList::OnRequestDone (int32_t id, uint32_t result) {
    if (!result || !id)
        return;
    if (m_acceptTransactionId == id)
        m_acceptTransactionId = 0;
    FrameChildCode code = 0;
    for (FrameId line = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_FIRST, 0, nullptr, &code); line;
         line = CtlFrameListGetRelatedItem(List(), CTL_FRAMELIST_REL_NEXT, code, nullptr, &code)) {
        if ((int32_t) FrameGetUserData(line) == id)
            FrameSetUserData(line, 0);
    }
    UpdateButtons();
}

void GuildInvitationList::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    switch (note.childCode) {
        case GUILD_INVITE_LIST_CHILD_LIST:
            if (note.notifyId == CTL_FRAMELIST_NOTIFY_ITEM
                && ((const FrameNotifyMsg *) note.value)->notifyId == GUILD_LINE_NOTIFY_DOUBLE_CLICK)
                FrameSendMsg(Child(GUILD_INVITE_LIST_CHILD_ACCEPT), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            else if (note.notifyId == CTL_FRAMELIST_NOTIFY_DESELECT || note.notifyId == CTL_FRAMELIST_NOTIFY_SELECT)
                UpdateButtons();
            break;
        case GUILD_INVITE_LIST_CHILD_ACCEPT:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Accept();
            break;
        case GUILD_INVITE_LIST_CHILD_DECLINE:
            if (note.notifyId == CTL_NOTIFY_CLICKED)
                Decline();
            break;
    }
}

bool GuildInvitationList::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    switch (hdr.msgId) {
        case UI_MSG_GUILD_OWN_RANK_CHANGED:
            UpdateButtons();
            break;
        case UI_MSG_GUILD_INVITATION_ADDED: {
            const GuildInvitation & invitation = *(const GuildInvitation *) msg;
            if (invitation.kind == m_kind)
                AddLine(invitation);
        } break;
        case UI_MSG_GUILD_INVITATION_REMOVED: {
            const FrameChildCode code = (FrameChildCode) *(const uint32_t *) msg;
            if (CtlFrameListGetItemFrameId(List(), code))
                CtlFrameListRemoveItem(List(), code);
        } break;
        case UI_MSG_GUILD_REQUEST_DONE: {
            const uint32_t * record = (const uint32_t *) msg;
            OnRequestDone((int32_t) record[0], record[1]);
        } break;
    }
    return false;
}

} // namespace

int GuildInvitationListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildInvitationList>(hdr, msg, reply);
}

int GuildInvitePageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId != FRAME_MSG_CREATE)
        return FrameDefProc(hdr, msg, reply);
    FrameCreate(hdr.frameId, 0, GUILD_INVITE_PAGE_CHILD_GUEST, GuildInvitationListProc,
                FrameMsgFromValue(GUILD_INVITE_GUEST), L"InviteGuest");
    if (GuildCliGetOwnGuildId()) {
        FrameSetForm(hdr.frameId, L"GuildInviteIncoming-Guilded");
        return FrameDefProc(hdr, msg, reply);
    }
    const FrameId title = FrameCreate(hdr.frameId, GUILD_INVITE_TITLE_STYLES, GUILD_INVITE_PAGE_CHILD_CREATE_TITLE,
                                      UiCtlTextProc, nullptr, L"TxtCreateTitle");
    CtlTextSetCodedText(title, TextEncode(GUILD_INVITE_TEXT_CREATE_TITLE));
    FrameSetTextStyle(title, GUILD_INVITE_TITLE_FONT);
    CtlTextSetColor(title, GUILD_INVITE_TITLE_COLOR);
    CtlTextSetCodedText(FrameCreate(hdr.frameId, 0, GUILD_INVITE_PAGE_CHILD_CREATE, UiCtlTextProc, nullptr,
                                    L"TxtCreate"),
                        TextEncode(GUILD_INVITE_TEXT_CREATE));
    FrameCreate(hdr.frameId, 0, GUILD_INVITE_PAGE_CHILD_MEMBER, GuildInvitationListProc,
                FrameMsgFromValue(GUILD_INVITE_MEMBERSHIP), L"InviteMember");
    FrameSetForm(hdr.frameId, L"GuildInviteIncoming-Unguilded");
    return FrameDefProc(hdr, msg, reply);
}
