// The guild status page: the message of the day, which officers (rank 4 and
// up) edit and submit, with its author under it, beside the guild history.
// Editing is the state in which Cancel is enabled; while editing, new
// messages from the server do not overwrite the player's text. A refused
// submission (its result comes with serial 0, which no transaction uses)
// shows the stored message and author again.

#include "client/guild/guildcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/guild/guildlocal.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctledit.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

constexpr uint32_t GUILD_MOTD_TITLE_STYLES  = 0x80000;
constexpr uint32_t GUILD_MOTD_BTN_STYLES    = 0x20000;
constexpr uint32_t GUILD_MOTD_EDIT_STYLES   = 0x2E0000;
constexpr uint32_t GUILD_MOTD_AUTHOR_STYLES = 0xC8000;
constexpr int      GUILD_MOTD_TITLE_FONT    = 8;
constexpr unsigned GUILD_MOTD_TEXT_TITLE    = 580;
constexpr unsigned GUILD_MOTD_TEXT_EDIT     = 18;
constexpr unsigned GUILD_MOTD_TEXT_SUBMIT   = 23;
constexpr unsigned GUILD_MOTD_TEXT_CANCEL   = 24;
constexpr unsigned GUILD_MOTD_TEXT_AUTHOR   = 579;
constexpr unsigned GUILD_MOTD_TEXT_EDITING  = 578;
constexpr unsigned GUILD_TEXT_EMPTY         = 0;
constexpr unsigned GUILD_MOTD_EDITOR_RANK   = GUILD_RANK_OFFICER;
constexpr uint32_t GUILD_MOTD_SERIAL        = 0;

class GuildMotd : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnChildNotify (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    bool    IsEditing () const { return FrameIsEnabled(Child(GUILD_MOTD_CHILD_CANCEL)); }
    void    SetButtons (unsigned rank, bool editing);
    void    ShowMessage (const wchar_t message[]);
    void    ShowAuthor (const wchar_t author[]);
    void    ShowStored ();
    void    Edit ();
    void    Submit ();
    void    Cancel ();
    void    Click (FrameChildCode button) { FrameSendMsg(Child(button), CTL_BTN_MSG_CLICK, nullptr, nullptr); }
};

void GuildMotd::OnCreate (void *) {
    const FrameId title = FrameCreate(m_frameId, GUILD_MOTD_TITLE_STYLES, GUILD_MOTD_CHILD_TITLE, UiCtlTextProc,
                                      nullptr, L"TxtTitle");
    CtlTextSetCodedText(title, TextEncode(GUILD_MOTD_TEXT_TITLE));
    FrameSetTextStyle(title, GUILD_MOTD_TITLE_FONT);
    const struct {
        FrameChildCode  code;
        const wchar_t * name;
        unsigned        label;
    } buttons[] = {
        { GUILD_MOTD_CHILD_EDIT_BTN, L"BtnEdit", GUILD_MOTD_TEXT_EDIT },
        { GUILD_MOTD_CHILD_SUBMIT, L"BtnSubmit", GUILD_MOTD_TEXT_SUBMIT },
        { GUILD_MOTD_CHILD_CANCEL, L"BtnCancel", GUILD_MOTD_TEXT_CANCEL },
    };
    for (const auto & button : buttons)
        CtlBtnSetText(FrameCreate(m_frameId, GUILD_MOTD_BTN_STYLES, button.code, UiCtlBtnProc, nullptr, button.name),
                      TextEncode(button.label));
    CtlEditSetMaxChars(FrameCreate(m_frameId, GUILD_MOTD_EDIT_STYLES, GUILD_MOTD_CHILD_EDIT, UiCtlEditProc, nullptr,
                                   L"EditMessage"),
                       GUILD_ANNOUNCEMENT_CHARS);
    FrameCreate(m_frameId, GUILD_MOTD_AUTHOR_STYLES, GUILD_MOTD_CHILD_AUTHOR, UiCtlTextProc, nullptr, L"TxtAuthor");
    FrameSetForm(m_frameId, L"GuildMotd");

    SetButtons(GuildCliGetOwnRank(), false);
    ShowStored();
    FrameRegisterMsg(m_frameId, UI_MSG_GUILD_TEXT_CHANGED);
    FrameRegisterMsg(m_frameId, UI_MSG_GUILD_OWN_RANK_CHANGED);
    FrameRegisterMsg(m_frameId, UI_MSG_GUILD_REQUEST_DONE);
}

void GuildMotd::SetButtons (unsigned rank, bool editing) {
    const bool shown = rank >= GUILD_MOTD_EDITOR_RANK;
    for (FrameChildCode code : { GUILD_MOTD_CHILD_SUBMIT, GUILD_MOTD_CHILD_CANCEL, GUILD_MOTD_CHILD_EDIT_BTN })
        FrameShow(Child(code), shown);
    FrameEnable(Child(GUILD_MOTD_CHILD_SUBMIT), shown && editing);
    FrameEnable(Child(GUILD_MOTD_CHILD_CANCEL), shown && editing);
    FrameEnable(Child(GUILD_MOTD_CHILD_EDIT_BTN), shown && !editing);
}

void GuildMotd::ShowMessage (const wchar_t message[]) {
    const FrameId edit    = Child(GUILD_MOTD_CHILD_EDIT);
    const bool    editing = IsEditing();
    CtlEditSetText(edit, message ? message : L"");
    CtlEditSetReadOnly(edit, !editing);
    if (editing)
        FrameSetFocus(edit);
}

void GuildMotd::ShowAuthor (const wchar_t author[]) {
    CtlTextSetCodedText(Child(GUILD_MOTD_CHILD_AUTHOR), author && author[0]
                                                            ? TextEncodeParams(GUILD_MOTD_TEXT_AUTHOR, { { 7, author } })
                                                            : TextEncode(GUILD_TEXT_EMPTY));
}

void GuildMotd::ShowStored () {
    ShowMessage(GuildCliGetAnnouncement());
    ShowAuthor(GuildCliGetAnnouncementAuthor());
}

void GuildMotd::Edit () {
    SetButtons(GuildCliGetOwnRank(), true);
    ShowMessage(GuildCliGetAnnouncement());
    CtlTextSetCodedText(Child(GUILD_MOTD_CHILD_AUTHOR), TextEncode(GUILD_MOTD_TEXT_EDITING));
}

void GuildMotd::Submit () {
    const FrameId edit = Child(GUILD_MOTD_CHILD_EDIT);
    wchar_t       text[GUILD_ANNOUNCEMENT_CHARS];
    CtlEditGetText(edit, GUILD_ANNOUNCEMENT_CHARS, text);
    // The panel leaves editing before the request: a refusal the guild client
    // gives at once then finds it showing the stored message.
    SetButtons(GuildCliGetOwnRank(), false);
    CtlEditSetReadOnly(edit, true);
    const wchar_t * own = GuildCliGetOwnMemberName();
    ShowAuthor(text[0] && own && own[0] ? own : nullptr);
    if (FrameHasFocus(edit))
        FrameSetFocus(0);
    GuildCliSetAnnouncement(text, GUILD_MOTD_SERIAL);
}

void GuildMotd::Cancel () {
    SetButtons(GuildCliGetOwnRank(), false);
    ShowStored();
}

void GuildMotd::OnChildNotify (void * msg) {
    const FrameNotifyMsg & note = *(const FrameNotifyMsg *) msg;
    if (note.childCode == GUILD_MOTD_CHILD_EDIT) {
        if (note.notifyId == CTL_EDIT_NOTIFY_ENTER)
            Click(GUILD_MOTD_CHILD_SUBMIT);
        else if (note.notifyId == CTL_EDIT_NOTIFY_ESCAPE)
            Click(GUILD_MOTD_CHILD_CANCEL);
        return;
    }
    if (note.notifyId != CTL_NOTIFY_CLICKED)
        return;
    switch (note.childCode) {
        case GUILD_MOTD_CHILD_EDIT_BTN: Edit(); break;
        case GUILD_MOTD_CHILD_SUBMIT: Submit(); break;
        case GUILD_MOTD_CHILD_CANCEL: Cancel(); break;
    }
}

bool GuildMotd::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    switch (hdr.msgId) {
        case UI_MSG_GUILD_OWN_RANK_CHANGED: {
            const unsigned rank = *(const uint32_t *) msg;
            if (rank < GUILD_MOTD_EDITOR_RANK)
                Click(GUILD_MOTD_CHILD_CANCEL);
            SetButtons(rank, IsEditing());
        } break;
        case UI_MSG_GUILD_TEXT_CHANGED: {
            if (IsEditing())
                break;
            const UiMsgGuildText & text = *(const UiMsgGuildText *) msg;
            ShowMessage(text.text);
            ShowAuthor(text.author);
        } break;
        case UI_MSG_GUILD_REQUEST_DONE: {
            const uint32_t * record = (const uint32_t *) msg;
            if (record[0] == GUILD_MOTD_SERIAL && record[1] && !IsEditing())
                ShowStored();
        } break;
    }
    return false;
}

} // namespace

int GuildMotdProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildMotd>(hdr, msg, reply);
}

int GuildStatusPageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        FrameSubclass(FrameCreate(hdr.frameId, 0, GUILD_STATUS_CHILD_MOTD, GuildMotdProc, nullptr, L"MOTD"),
                      UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
        FrameSubclass(FrameCreate(hdr.frameId, 0, GUILD_STATUS_CHILD_HISTORY, GuildHistoryProc, nullptr, L"History"),
                      UiCtlPanelProc, UI_CTL_PANEL_CLASS_INSET);
        FrameSetForm(hdr.frameId, L"GuildStatus");
    }
    return FrameDefProc(hdr, msg, reply);
}
