// The deck builder's attributes panel: a group header with the agent's
// unspent and total points over the attribute list, open while preference
// flag 11 is set.

#include "client/ui/game/attrib/deckbuilder_local.h"

#include "client/char/chcliattrib.h"
#include "client/char/chcliquery.h"
#include "client/pref/pref.h"
#include "client/ui/controls/uictlgroupheader.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/attrib/attrib.h"
#include "engine/text/text.h"

#include <algorithm>

namespace {

constexpr uint32_t PANEL_LIST_STYLES   = ATTRIB_LIST_STYLE_NO_FRAME | 0x300;
constexpr uint32_t PANEL_HEADER_STYLES = 0x300;
constexpr unsigned PANEL_TEXT_POINTS   = 57737;
constexpr unsigned PANEL_TEXT_NONE     = 3;

struct DeckAttribPanel {
    FrameId  frameId;
    uint32_t agent;
};

void PanelSetTitle (const DeckAttribPanel & panel) {
    const CodedText title =
        panel.agent ? TextEncodeParams(PANEL_TEXT_POINTS,
                                       { { TEXT_PARAM_NUMBER_FIRST, (uint32_t) CharCliGetAttribPointsAvail(panel.agent) },
                                         { TEXT_PARAM_NUMBER_FIRST + 1, CharCliGetAttribPointsTotal(panel.agent) } })
                    : TextEncode(PANEL_TEXT_NONE);
    FrameSendMsg(FrameGetChild(panel.frameId, DECK_ATTRIBS_CHILD_HEADER), UI_GROUPHEADER_MSG_SET_NAME, (void *) title,
                 nullptr);
}

void PanelLayout (FrameId frameId, const MathVec2 & size) {
    MathRect margins = { 0, 0, size.x, size.y };
    FramePlaceInMargins(FrameGetChild(frameId, DECK_ATTRIBS_CHILD_HEADER),
                        FRAME_PLACE_CONSUME_H | FRAME_PLACE_FILL_H | FRAME_PLACE_TOP, &margins, nullptr);
    const FrameId list = FrameGetChild(frameId, DECK_ATTRIBS_CHILD_LIST);
    if (FrameIsShown(list))
        FramePlaceInMargins(list, FRAME_PLACE_FILL_H | FRAME_PLACE_FILL_V, &margins, nullptr);
}

// The header over the list, when it is open: the dialog places the panel by
// this height.
MathVec2 PanelMeasure (FrameId frameId, const FrameMsgMeasure & measure) {
    const MathVec2 room   = { measure.availableWidth, measure.availableHeight };
    MathVec2       answer = FrameMeasure(FrameGetChild(frameId, DECK_ATTRIBS_CHILD_HEADER), room);
    const FrameId  list   = FrameGetChild(frameId, DECK_ATTRIBS_CHILD_LIST);
    if (FrameIsShown(list)) {
        const MathVec2 rows = FrameMeasure(list, { room.x, room.y > 0 ? std::max(room.y - answer.y, 1e-6f) : 0 });
        answer = { std::max(answer.x, rows.x), answer.y + rows.y };
    }
    return answer;
}

void PanelCreate (const FrameMsgHdr & hdr) {
    UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    auto * panel = new DeckAttribPanel{ hdr.frameId, 0 };
    *hdr.param   = panel;
    const bool    open = PrefGetFlag(DECK_PREF_ATTRIBS_OPEN) != 0;
    const FrameId list = FrameCreate(hdr.frameId, PANEL_LIST_STYLES, DECK_ATTRIBS_CHILD_LIST, AttribListProc, nullptr,
                                     nullptr);
    FrameShow(list, open);
    const FrameId header = FrameCreate(hdr.frameId, PANEL_HEADER_STYLES, DECK_ATTRIBS_CHILD_HEADER,
                                       UiCtlGroupHeaderProc, (void *) TextEncode(PANEL_TEXT_NONE), nullptr);
    FrameSendMsg(header, UI_GROUPHEADER_MSG_SET_OPEN, FrameMsgFromValue(open), nullptr);
    for (unsigned msgId : { (unsigned) UI_MSG_PREF_FLAG_CHANGED, (unsigned) UI_MSG_ATTRIB_POINTS_CHANGED,
                            (unsigned) UI_MSG_ATTRIB_STATE_VALUE_CHANGED })
        FrameRegisterMsg(hdr.frameId, msgId);
}

} // namespace

int DeckBuilderAttribProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * panel = hdr.msgId == FRAME_MSG_CREATE || !hdr.param ? nullptr : (DeckAttribPanel *) *hdr.param;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            PanelCreate(hdr);
            break;
        case FRAME_MSG_DESTROY:
            delete panel;
            *hdr.param = nullptr;
            break;
        case DECK_MSG_SET_AGENT:
            panel->agent = (uint32_t) FrameMsgValue(msg);
            FrameSendMsg(FrameGetChild(hdr.frameId, DECK_ATTRIBS_CHILD_LIST), ATTRIB_LIST_MSG_SET_AGENT, msg, nullptr);
            PanelSetTitle(*panel);
            return 1;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto & notify = *(const FrameNotifyMsg *) msg;
            if (notify.childCode == DECK_ATTRIBS_CHILD_HEADER && notify.notifyId == FRAME_NOTIFY_EX)
                PrefSetFlag(DECK_PREF_ATTRIBS_OPEN, notify.value != 0);
            break;
        }
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer      = PanelMeasure(hdr.frameId, measure);
            return 1;
        }
        case FRAME_MSG_RECT_CHANGED:
            PanelLayout(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize);
            return 1;
        case UI_MSG_PREF_FLAG_CHANGED: {
            const auto * change = (const uint32_t *) msg;
            if (change[0] == DECK_PREF_ATTRIBS_OPEN) {
                FrameShow(FrameGetChild(hdr.frameId, DECK_ATTRIBS_CHILD_LIST), change[1] != 0);
                FrameInvalidateLayout(hdr.frameId);
            }
            return 1;
        }
        case UI_MSG_ATTRIB_POINTS_CHANGED:
        case UI_MSG_ATTRIB_STATE_VALUE_CHANGED:
            if (((const UiMsgAttribPoints *) msg)->agent == panel->agent)
                PanelSetTitle(*panel);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
