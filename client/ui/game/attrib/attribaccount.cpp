// The account page: the account's name line, a note on what the account
// holds, and the account statistics list, all from the character client's
// account record, which may arrive after the page opened.

#include "client/ui/game/attrib/attrib_local.h"

#include "client/char/charcli.h"
#include "client/char/chclihero.h"
#include "client/char/chcliui.h"
#include "client/ui/controls/uictlstat.h"
#include "client/ui/controls/uitip.h"
#include "base/rtl/str.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctltextml.h"
#include "engine/frame/frinput.h"
#include "engine/frame/frtext.h"
#include "engine/text/text.h"

namespace {

enum : FrameChildCode {
    ACCOUNT_CHILD_NAME  = 1,
    ACCOUNT_CHILD_NOTE  = 2,
    ACCOUNT_CHILD_STATS = 4,
};

constexpr uint32_t ACCOUNT_PART_STYLES     = 0x300;
constexpr uint32_t ACCOUNT_LIST_STYLES     = 0x4300;
constexpr uint32_t ACCOUNT_SKILL_TRAVEL    = 549;  // the unlock that changes the note
constexpr unsigned ACCOUNT_TEXT_NOTE       = 59946;
constexpr unsigned ACCOUNT_TEXT_NAME       = 59947;
constexpr unsigned ACCOUNT_TEXT_STATS      = 68600;
constexpr unsigned ACCOUNT_TEXT_STAT_LABEL = 68598;
constexpr unsigned ACCOUNT_TEXT_STAT_TIP   = 68599;
constexpr int      ACCOUNT_HEADING_STYLE   = 8;
constexpr unsigned ACCOUNT_STAT_VALUE      = 5;  // the sixth value of the account record
constexpr uint32_t ACCOUNT_STAT_LINE       = 2;
constexpr float    ACCOUNT_STATS_WIDTH     = 120;

int AttribStatListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AttribStatLineProc (const FrameMsgHdr & hdr, void * msg, void * reply);

void AccountShowName (FrameId page, const CharCliAcctNameData & data) {
    const FrameId   line = FrameGetChild(page, ACCOUNT_CHILD_NAME);
    const wchar_t * name = CharCliAcctNameDataGetName(data);
    FrameShow(line, *name != 0);
    if (*name)
        CtlTextMlSetCodedText(line, TextEncodeParams(ACCOUNT_TEXT_NAME, { { TEXT_PARAM_LITERAL_FIRST, name } }));
    FrameInvalidateLayout(page);
}

void AccountShowNote (FrameId page) {
    const FrameId note = FrameGetChild(page, ACCOUNT_CHILD_NOTE);
    CtlTextMlSetCodedText(note, TextEncode(ACCOUNT_TEXT_NOTE));
    FrameShow(note, true);
    FrameInvalidateLayout(page);
}

// One placement pass, or with occupied the sizes it would use.
void AccountLayout (FrameId page, const MathVec2 & size, MathVec2 * occupied) {
    MathRect    margins = { 0, 0, size.x, size.y };
    const float line    = FrameGetTextHeight(page);
    for (const FrameChildCode code : { ACCOUNT_CHILD_NAME, ACCOUNT_CHILD_NOTE }) {
        const FrameId child = FrameGetChild(page, code);
        if (!FrameIsShown(child))
            continue;
        AttribPlace(child, 0x130, &margins, occupied, nullptr);
        AttribShrink(line, FRAME_EDGE_TOP, &margins, occupied);
    }
    FrameMarginsParams params = { FrameMarginsParams::WIDTH_MAX, ACCOUNT_STATS_WIDTH };
    AttribShrink(line, FRAME_EDGE_TOP, &margins, occupied);
    AttribPlace(FrameGetChild(page, ACCOUNT_CHILD_STATS), 0x94, &margins, occupied, &params);
}

// The statistics list: its heading over one line per statistic.
int AttribStatListProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            const FrameId heading = FrameCreate(hdr.frameId, ACCOUNT_LIST_STYLES, 0, CtlTextProc, nullptr, nullptr);
            FrameSetTextStyle(heading, ACCOUNT_HEADING_STYLE);
            CtlTextSetCodedText(heading, TextEncode(ACCOUNT_TEXT_STATS));
            const FrameId list = FrameCreate(hdr.frameId, ACCOUNT_LIST_STYLES, 1, CtlFrameListProc, nullptr, nullptr);
            CtlFrameListAddItem(list, 0, ACCOUNT_STAT_LINE, AttribStatLineProc, FrameMsgFromValue(ACCOUNT_STAT_LINE));
            break;
        }
        case FRAME_MSG_RECT_CHANGED:
        case FRAME_MSG_MEASURE: {
            const bool measuring = hdr.msgId == FRAME_MSG_MEASURE;
            const auto * measure = (const FrameMsgMeasure *) msg;
            const MathVec2 size  = measuring ? MathVec2{ measure->availableWidth, measure->availableHeight }
                                             : ((const FrameMsgRectChanged *) msg)->clientSize;
            MathRect margins = { 0, 0, size.x, size.y };
            MathVec2 used    = {};
            for (const FrameChildCode code : { 0, 1 })
                AttribPlace(FrameGetChild(hdr.frameId, code), measuring ? 0x112 : 0x130, &margins,
                            measuring ? &used : nullptr, nullptr);
            if (measuring)
                *measure->answer = used;
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

void StatLineSetValue (FrameId line, const CharCliAcctNameData & data) {
    FrameSendMsg(FrameGetChild(line, 0), UI_CTL_STAT_MSG_SET_NUMBER,
                 FrameMsgFromValue(CharCliAcctNameDataGetValue(data, ACCOUNT_STAT_VALUE)), nullptr);
}

// A statistic: its label and the account record's value, with a tooltip.
int AttribStatLineProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            const FrameId stat = FrameCreate(hdr.frameId, ACCOUNT_PART_STYLES, 0, UiCtlStatProc, nullptr, nullptr);
            FrameSendMsg(stat, UI_CTL_STAT_MSG_SET_NAME, (void *) TextEncode(ACCOUNT_TEXT_STAT_LABEL), nullptr);
            const CodedText tip = TextEncode(ACCOUNT_TEXT_STAT_TIP);
            FrameSetTooltip(stat, UI_TIP_STYLE_NARROW, UiTipTextProc, tip, (unsigned) ((StrLen(tip) + 1) * sizeof(wchar_t)));
            FrameSetTooltipPlacement(stat, 12, 3, { 0, 0 });
            if (const CharCliAcctNameData * data = CharCliGetAcctNameData())
                StatLineSetValue(hdr.frameId, *data);
            FrameRegisterMsg(hdr.frameId, UI_MSG_ACCT_NAME_DATA_CREATED);
            FrameRegisterMsg(hdr.frameId, UI_MSG_ACCT_NAME_DATA_VALUES_CHANGED);
            break;
        }
        case UI_MSG_ACCT_NAME_DATA_CREATED:
        case UI_MSG_ACCT_NAME_DATA_VALUES_CHANGED:
            StatLineSetValue(hdr.frameId, *(const CharCliAcctNameData *) msg);
            return 1;
        case FRAME_MSG_RECT_CHANGED:
            AttribFillWithChild(hdr.frameId, *(const FrameMsgRectChanged *) msg);
            return 1;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            MathRect     margins = { 0, 0, measure.availableWidth, measure.availableHeight };
            MathVec2     used    = {};
            FrameMeasureInMargins(FrameGetChild(hdr.frameId, 0), 0x14, &margins, &used, nullptr);
            *measure.answer = used;
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

} // namespace

int AttribAccountPageProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            FrameCreate(hdr.frameId, ACCOUNT_PART_STYLES, ACCOUNT_CHILD_NOTE, CtlTextMlProc, nullptr, nullptr);
            CtlTextMlSetCodedText(FrameGetChild(hdr.frameId, ACCOUNT_CHILD_NOTE), TextEncode(ACCOUNT_TEXT_NOTE));
            FrameShow(FrameCreate(hdr.frameId, ACCOUNT_PART_STYLES, ACCOUNT_CHILD_NAME, CtlTextMlProc, nullptr, nullptr),
                      false);
            FrameCreate(hdr.frameId, ACCOUNT_PART_STYLES, ACCOUNT_CHILD_STATS, AttribStatListProc,
                        FrameMsgFromValue(1), nullptr);
            if (const CharCliAcctNameData * data = CharCliGetAcctNameData())
                AccountShowName(hdr.frameId, *data);
            for (const unsigned id : { (unsigned) UI_MSG_ACCT_NAME_DATA_CREATED, (unsigned) UI_MSG_ACCT_NAME_DATA_CHANGED,
                                       (unsigned) UI_MSG_HERO_DATA_ADDED, (unsigned) UI_MSG_CHAR_SKILL_UNLOCKED,
                                       (unsigned) UI_MSG_CHAR_BITS_CHANGED })
                FrameRegisterMsg(hdr.frameId, id);
            break;
        }
        case UI_MSG_ACCT_NAME_DATA_CREATED:
        case UI_MSG_ACCT_NAME_DATA_CHANGED:
            AccountShowName(hdr.frameId, *(const CharCliAcctNameData *) msg);
            return 1;
        case UI_MSG_CHAR_SKILL_UNLOCKED:
            if (*(const uint32_t *) msg == ACCOUNT_SKILL_TRAVEL)
                AccountShowNote(hdr.frameId);
            return 1;
        case UI_MSG_HERO_DATA_ADDED:
        case UI_MSG_CHAR_BITS_CHANGED:
            AccountShowNote(hdr.frameId);
            return 1;
        case FRAME_MSG_RECT_CHANGED:
            AccountLayout(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize, nullptr);
            return 1;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            MathVec2     used    = {};
            AccountLayout(hdr.frameId, { measure.availableWidth, measure.availableHeight }, &used);
            *measure.answer = used;
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
