// The guild history panel: the guild client's events, newest first; each
// event that arrives later goes on top. An event whose coded text does not
// validate is logged and left out.

#include "base/rtl/log.h"
#include "client/const/consttime.h"
#include "client/guild/guildcli.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/game/guild/guildlocal.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frtext.h"

namespace {

constexpr uint32_t GUILD_HISTORY_TITLE_STYLES = 0x80000;
constexpr uint32_t GUILD_HISTORY_VIEW_STYLES  = 0x20000;
constexpr int      GUILD_HISTORY_TITLE_FONT   = 8;
constexpr unsigned GUILD_HISTORY_TEXT_TITLE   = 577;
constexpr unsigned GUILD_HISTORY_TEXT_LINE    = 31279;  // coded 10 the date, 11 the event
constexpr FrameChildCode GUILD_HISTORY_LINE_CODE = 0;
constexpr MathRect GUILD_HISTORY_LINE_INSETS  = { 0, 4, 0, 4 };

class GuildHistory : public UiCtlInstance {
public:
    void OnCreate (void * msg) override;
    bool OnControlMsg (const FrameMsgHdr & hdr, void * msg, void * reply, int * result);

private:
    void AddLine (const GuildEvent & event);
};

void GuildHistory::OnCreate (void *) {
    const FrameId title = FrameCreate(m_frameId, GUILD_HISTORY_TITLE_STYLES, GUILD_HISTORY_CHILD_TITLE,
                                      UiCtlTextProc, nullptr, L"TxtTitle");
    CtlTextSetCodedText(title, TextEncode(GUILD_HISTORY_TEXT_TITLE));
    FrameSetTextStyle(title, GUILD_HISTORY_TITLE_FONT);
    CtlViewSetPage(FrameCreate(m_frameId, GUILD_HISTORY_VIEW_STYLES, GUILD_HISTORY_CHILD_LIST, UiCtlViewProc, nullptr,
                               L"ListEvents"),
                   0, CtlFrameListProc, nullptr);
    FrameSetForm(m_frameId, L"GuildHistory");
    for (unsigned index = 0; const GuildEvent * event = GuildCliGetEvent(index); ++index)
        AddLine(*event);
    FrameRegisterMsg(m_frameId, UI_MSG_GUILD_EVENT_ADDED);
}

void GuildHistory::AddLine (const GuildEvent & event) {
    // The server's coded text goes into ours as a nested text only when valid.
    if (!TextValidateCoded(event.text)) {
        LogPrintf(LOG_ERROR, "Guild: history event %u with a broken text dropped", event.sequence);
        return;
    }
    const FrameId list = CtlViewGetPage(FrameGetChild(m_frameId, GUILD_HISTORY_CHILD_LIST));
    const CodedText text =
        TextEncodeParams(GUILD_HISTORY_TEXT_LINE, { { 10, ConstTimeFormatDateShort(GuildDateToFileTime(event.value), true) },
                                                    { 11, event.text } });
    const FrameId line = CtlFrameListAddItem(list, 0, GUILD_HISTORY_LINE_CODE, GuildHistoryLineProc, (void *) text);
    FrameSetChildOrder(line, 0, 0);
    FrameInvalidateLayout(list);
}

bool GuildHistory::OnControlMsg (const FrameMsgHdr & hdr, void * msg, void *, int *) {
    if (hdr.msgId == UI_MSG_GUILD_EVENT_ADDED) {
        UI_ASSERT_NAMED(msg, "msg.data");
        AddLine(*(const GuildEvent *) msg);
    }
    return false;
}

} // namespace

int GuildHistoryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    return UiCtlInstanceProc<GuildHistory>(hdr, msg, reply);
}

int GuildHistoryLineProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_BASE: {
            auto * query           = (FrameClassBaseQuery *) msg;
            query->baseProc        = CtlTextProc;
            query->baseCreateParam = query->createParam;
        } break;
        case FRAME_MSG_QUERY_INSETS:
            *(MathRect *) reply = GUILD_HISTORY_LINE_INSETS;
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
