// One guild of the alliance: its cape, name and tag, faction points and the
// date it joined or was invited, over the selection highlight.

#include "base/rtl/log.h"
#include "client/const/consttime.h"
#include "client/guild/guildcli.h"
#include "client/ui/game/controls/gmctlselection.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/guild/guildcategory.h"
#include "client/ui/uitabard.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"

namespace {

constexpr uint32_t GUILD_ALLY_FACTION_STYLES   = 0x80000;
constexpr int      GUILD_ALLY_SMALL_STYLE      = 2;
constexpr int      GUILD_ALLY_TITLE_STYLE      = 7;
constexpr int      GUILD_ALLY_SELECTION_LAYER  = -1;
constexpr Argb     GUILD_ALLY_COLOR            = 0xFFF0F0F0;
constexpr Argb     GUILD_ALLY_COLOR_SELECTED   = 0xFFFFEAB8;
constexpr unsigned GUILD_ALLY_TEXT_FACTION     = 34456;  // number 1 the points
constexpr unsigned GUILD_ALLY_TEXT_INVITED     = 31678;  // coded 10 the date
constexpr unsigned GUILD_ALLY_TEXT_JOINED      = 566;    // coded 10 the date

class GuildAllyEntry : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    void OnMouseDown (void * msg) override;
    void OnMouseHover (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    void    Fill (const GuildAllianceEntry & entry);
    void    ShowGuild ();
    void    Select (bool selected);

    int32_t m_guildId = 0;
};

void GuildAllyEntry::OnCreate (void * msg) {
    const GuildAllianceEntry * entry = *(const GuildAllianceEntry * const *) msg;
    UI_ASSERT_NAMED(entry, "msg.createParam");
    FrameShow(FrameCreate(m_frameId, 0, GUILD_ALLY_CHILD_TABARD, UiTabardFrameProc, nullptr, L"Tabard"), false);
    FrameSetTextStyle(GuildLineTextCreate(m_frameId, GUILD_ALLY_FACTION_STYLES, GUILD_ALLY_CHILD_FACTION, L"TxtFaction"),
                      GUILD_ALLY_SMALL_STYLE);
    const FrameId title = GuildLineTextCreate(m_frameId, 0, GUILD_ALLY_CHILD_TITLE, L"TxtTitle");
    FrameSetTextStyle(title, GUILD_ALLY_TITLE_STYLE);
    CtlTextSetColor(title, GUILD_ALLY_COLOR);
    FrameSetTextStyle(GuildLineTextCreate(m_frameId, 0, GUILD_ALLY_CHILD_DATE, L"TxtJoinDate"), GUILD_ALLY_SMALL_STYLE);
    FrameSetLayer(FrameCreate(m_frameId, 0, GUILD_ALLY_CHILD_SELECTION, GmCtlSelectionProc, nullptr, L"Selection"),
                  GUILD_ALLY_SELECTION_LAYER);
    FrameSetForm(m_frameId, L"GuildAllianceMember");
    Fill(*entry);
    FrameRegisterMsg(m_frameId, UI_MSG_GUILD_RECORD_CHANGED);
    FrameRegisterMsg(m_frameId, UI_MSG_GUILD_RECORD_BRIEF_CHANGED);
}

void GuildAllyEntry::Fill (const GuildAllianceEntry & entry) {
    m_guildId = (int32_t) entry.guildId;
    ShowGuild();
    const FrameId date = Child(GUILD_ALLY_CHILD_DATE);
    FrameShow(date, entry.value != 0);
    if (entry.value) {
        const unsigned textId = entry.rank == GUILD_ALLIANCE_INVITED ? GUILD_ALLY_TEXT_INVITED : GUILD_ALLY_TEXT_JOINED;
        CtlTextSetCodedText(date, TextEncodeParams(textId, { { 10, ConstTimeFormatDateShort(
                                                                       GuildDateToFileTime(entry.value), true) } }));
    }
    const wchar_t * name = GuildCliGetGuildName(entry.guildId);
    const wchar_t * tag  = GuildCliGetGuildTag(entry.guildId);
    if (name && tag) {
        TArray<wchar_t> nameLiteral, tagLiteral;
        CtlTextSetCodedText(Child(GUILD_ALLY_CHILD_TITLE),
                            TextEncodeParams(GUILD_TEXT_NAME_AND_TAG, { { 7, GmTextPlayerLiteral(&nameLiteral, name) },
                                                                        { 8, GmTextPlayerLiteral(&tagLiteral, tag) } }));
    } else {
        LogPrintf(2, "Guild: alliance guild %u without name or tag", entry.guildId);
        CtlTextSetText(Child(GUILD_ALLY_CHILD_TITLE), L"");
    }
}

// What follows the guild's record: its faction points and its cape.
void GuildAllyEntry::ShowGuild () {
    uint32_t points = 0;
    GuildCliGetGuildFaction((unsigned) m_guildId, nullptr, &points);
    CtlTextSetCodedText(Child(GUILD_ALLY_CHILD_FACTION), TextEncodeParams(GUILD_ALLY_TEXT_FACTION, { { 1, points } }));
    const FrameId    tabard = Child(GUILD_ALLY_CHILD_TABARD);
    const uint32_t * cape   = GuildCliGetGuildCape((unsigned) m_guildId);
    if (cape) {
        UiTabardRequest request = { 0, cape };
        FrameSendMsg(tabard, UI_TABARD_MSG_SET, &request, nullptr);
    }
    FrameShow(tabard, cape != nullptr);
}

void GuildAllyEntry::Select (bool selected) {
    CtlTextSetColor(Child(GUILD_ALLY_CHILD_TITLE), selected ? GUILD_ALLY_COLOR_SELECTED : GUILD_ALLY_COLOR);
    FrameSendMsg(Child(GUILD_ALLY_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_SELECTED, FrameMsgFromValue(selected),
                 nullptr);
}

void GuildAllyEntry::OnMouseDown (void * msg) {
    const FrameMouseMsg & mouse = *(const FrameMouseMsg *) msg;
    if (mouse.button != 0)
        return;
    FrameNotify(m_frameId, (mouse.doubleClick & 1) ? GUILD_LINE_NOTIFY_DOUBLE_CLICK : CTL_FRAMELIST_ITEM_NOTIFY_SELECT,
                0, nullptr);
}

void GuildAllyEntry::OnMouseHover (void * msg) {
    FrameSendMsg(Child(GUILD_ALLY_CHILD_SELECTION), GM_CTL_SELECTION_MSG_SET_HOVERED, msg, nullptr);
}

bool GuildAllyEntry::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    switch (hdr.msgId) {
        case CTL_FRAMELIST_ITEM_MSG_DESELECTED:
        case CTL_FRAMELIST_ITEM_MSG_SELECTED:
            Select(hdr.msgId == CTL_FRAMELIST_ITEM_MSG_SELECTED);
            break;
        case GUILD_ALLY_MSG_REFILL:
            Fill(*(const GuildAllianceEntry *) msg);
            break;
        case UI_MSG_GUILD_RECORD_CHANGED:
        case UI_MSG_GUILD_RECORD_BRIEF_CHANGED:
            if (((const UiMsgGuildRecord *) msg)->guildId == (uint32_t) m_guildId)
                ShowGuild();
            break;
    }
    return false;
}

} // namespace

int GuildAllianceEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildAllyEntry>(hdr, msg, reply);
}
