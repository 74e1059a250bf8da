// A roster member's tooltip: the names, the join or invitation date, the
// member's note and the online or last-seen line, kept current on a
// 30-second timer and on the member's updates. The note is written by a
// member and relayed by the server: it is shown only when it is a
// well-formed coded text, and only in a plain text.

#include "base/rtl/log.h"
#include "base/rtl/str.h"
#include "base/rtl/time.h"
#include "client/const/consttime.h"
#include "client/guild/guildcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictltip.h"
#include "client/ui/game/gmtext.h"
#include "client/ui/game/guild/guildlocal.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

enum : FrameChildCode {
    TIP_CHILD_TITLE  = 0,
    TIP_CHILD_NAME   = 1,
    TIP_CHILD_DATE   = 2,
    TIP_CHILD_THIRD  = 3,
    TIP_CHILD_NOTE   = 4,  // not for pending invitations
    TIP_CHILD_STATUS = 5,  // not for pending invitations
    TIP_CHILDREN     = 6,
};

constexpr uint32_t GUILD_TIP_TITLE_STYLES = 0x300;
constexpr uint32_t GUILD_TIP_TIMER        = 0;
constexpr float    GUILD_TIP_TIMER_SECONDS = 30;
constexpr float    GUILD_TIP_WIDTH_MAX    = 320;

// The tip's texts stand off each other by 2 units above and below.
int GuildTipTextProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_QUERY_INSETS) {
        *(MathRect *) reply = { 0, 2, 0, 2 };
        return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}

class GuildMemberTip : public UiCtlInstance {
public:
    static void QueryBase (FrameClassBaseQuery * query) { query->baseProc = UiCtlTipProc; }
    void OnCreate (void * msg) override;
    void OnResize (void * msg) override {
        const MathVec2 size = ((const FrameMsgRectChanged *) msg)->clientSize;
        MathRect       rect = { 0, 0, size.x, size.y };
        Column(&rect, nullptr);
    }
    void OnMeasure (void * msg) override {
        const auto & measure  = *(const FrameMsgMeasure *) msg;
        MathRect     rect     = { 0, 0, std::min(measure.availableWidth, GUILD_TIP_WIDTH_MAX), 100000 };
        MathVec2     occupied = { 0, 0 };
        Column(&rect, &occupied);
        *measure.answer = occupied;
    }
    void OnTimer (void * msg) override {
        if (((const FrameMsgTimer *) msg)->code != GUILD_TIP_TIMER)
            return;
        Refresh();
        FrameSetTimer(m_frameId, GUILD_TIP_TIMER, GUILD_TIP_TIMER_SECONDS);
    }
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
        const UiMsgGuildMemberUpdated * update = (const UiMsgGuildMemberUpdated *) msg;
        if (hdr.msgId == UI_MSG_GUILD_MEMBER_UPDATED && update && update->member
            && update->member->slot == (uint32_t) m_index) {
            Refresh();
            FrameKillTimer(m_frameId, GUILD_TIP_TIMER);
            FrameSetTimer(m_frameId, GUILD_TIP_TIMER, GUILD_TIP_TIMER_SECONDS);
        }
        return false;
    }

private:
    FrameId Child (FrameChildCode code) const { return FrameGetChild(m_frameId, code); }
    FrameId AddText (FrameChildCode code) {
        const FrameId text = FrameCreate(m_frameId, 0, code, UiCtlTextProc, nullptr, nullptr);
        FrameSubclass(text, GuildTipTextProc, 0);
        return text;
    }
    void Refresh ();
    void Column (MathRect * rect, MathVec2 * occupied) const;

    int32_t m_index = 0;
};

void GuildMemberTip::OnCreate (void * msg) {
    const uint32_t * index = *(const uint32_t * const *) msg;
    UI_ASSERT_NAMED(index, "msg.createParam");
    m_index = (int32_t) *index;
    FrameCreate(m_frameId, GUILD_TIP_TITLE_STYLES, TIP_CHILD_TITLE, UiCtlTitleTextProc, nullptr, nullptr);
    const GuildMember * member = GuildCliGetMember(*index);
    if (!member) {
        LogPrintf(2, "Guild: tooltip of lost member %u", *index);
        return;
    }
    TArray<wchar_t> literal;
    CtlTextSetCodedText(AddText(TIP_CHILD_NAME),
                        TextEncodeParams(559, { { 7, GmTextPlayerLiteral(&literal, member->memberName) } }));
    const bool     invited = member->rank == GUILD_RANK_INVITED_MEMBER || member->rank == GUILD_RANK_INVITED_GUEST;
    const CodedText date   = ConstTimeFormatDateShort(GuildDateToFileTime(member->number), true);
    CtlTextSetCodedText(AddText(TIP_CHILD_DATE), TextEncodeParams(invited ? 553 : 554, { { 10, date } }));
    CtlTextSetCodedText(AddText(TIP_CHILD_THIRD),
                        TextEncodeParams(555, { { 7, GmTextPlayerLiteral(&literal, member->thirdName) } }));
    if (!invited) {
        AddText(TIP_CHILD_NOTE);
        AddText(TIP_CHILD_STATUS);
    }
    FrameSetMouseFlags(m_frameId, 0, ~0u);
    FrameSetTimer(m_frameId, GUILD_TIP_TIMER, GUILD_TIP_TIMER_SECONDS);
    FrameRegisterMsg(m_frameId, UI_MSG_GUILD_MEMBER_UPDATED);
    Refresh();
}

void GuildMemberTip::Refresh () {
    const GuildMember * member = GuildCliGetMember((unsigned) m_index);
    if (!member) {
        LogPrintf(2, "Guild: tooltip of lost member %d", (int) m_index);
        return;
    }
    TArray<wchar_t> literal;
    CtlTextSetCodedText(Child(TIP_CHILD_TITLE),
                        TextEncodeParams(8, { { 7, GmTextPlayerLiteral(&literal, member->characterName) } }));
    FrameShow(Child(TIP_CHILD_NAME), StrCmp(member->characterName, member->memberName) != 0);
    if (const FrameId note = Child(TIP_CHILD_NOTE)) {
        bool shown = member->text[0] != 0;
        if (shown && !TextValidateCoded(member->text)) {
            LogPrintf(2, "Guild: member %d's note is no coded text", (int) m_index);
            shown = false;
        }
        if (shown)
            CtlTextSetCodedText(note, member->text);
        FrameShow(note, shown);
    }
    if (const FrameId status = Child(TIP_CHILD_STATUS)) {
        const CodedText online = TextEncode(GuildMemberOnlineTextId(member->detail));
        CtlTextSetCodedText(status, member->status
                                        ? TextEncodeParams(38395, { { 10, online },
                                                                    { 11, ConstTimeFormatElapsed(GuildMemberSecondsAway(
                                                                              *member, TimeGetMs())) } })
                                        : TextEncodeParams(557, { { 10, online } }));
    }
    FrameInvalidateLayout(m_frameId);
    FrameSizeChanged(m_frameId);
}

// The texts down the tip, a line's gap after the names.
void GuildMemberTip::Column (MathRect * rect, MathVec2 * occupied) const {
    for (FrameChildCode code = 0; code < TIP_CHILDREN; ++code) {
        const FrameId child = Child(code);
        if (child && FrameIsShown(child)) {
            if (occupied)
                FrameMeasureInMargins(child, 0x130, rect, occupied, nullptr);
            else
                FramePlaceInMargins(child, 0x130, rect, nullptr);
        }
        if (code != TIP_CHILD_NAME)
            continue;
        if (occupied)
            FrameMarginsShrinkOccupied(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP, rect, occupied);
        else
            FrameMarginsShrink(FrameGetTextHeight(m_frameId), FRAME_EDGE_TOP, rect);
    }
}

} // namespace

int GuildMemberTipProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildMemberTip>(hdr, msg, reply);
}
