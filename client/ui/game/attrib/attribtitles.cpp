// The titles page: one row per title the character has points in, with a
// box that makes it the displayed title, a bar of the progress to the next
// tier and the current tier's name. Rows sort unfinished titles first.

#include "client/ui/game/attrib/attrib_local.h"

#include "base/rtl/log.h"
#include "client/char/charcli.h"
#include "client/char/chardata.h"
#include "client/char/charquest.h"
#include "client/char/chclireq.h"
#include "client/char/chcliui.h"
#include "client/const/constchar.h"
#include "client/mission/mscli.h"
#include "client/ui/controls/uictllook.h"
#include "client/ui/controls/uictlprogress.h"
#include "client/ui/controls/uitip.h"
#include "engine/controls/ctlbtn.h"
#include "engine/controls/ctlframelist.h"
#include "engine/controls/ctlprogress.h"
#include "engine/controls/ctltext.h"
#include "engine/controls/ctlview.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

enum : FrameChildCode {
    TITLE_CHILD_BOX     = 0,
    TITLE_CHILD_DIVIDER = 1,
    TITLE_CHILD_BAR     = 2,
    TITLE_CHILD_LINE    = 3,
};

// The words of a title record.
enum : unsigned {
    TITLE_WORD_FLAGS        = 0,
    TITLE_WORD_VALUE        = 1,
    TITLE_WORD_TIER         = 2,
    TITLE_WORD_TIER_START   = 3,
    TITLE_WORD_NEXT_TIER    = 4,
    TITLE_WORD_NEXT_VALUE   = 5,
    TITLE_WORD_DISPLAY_TIER = 6,
};

enum : uint32_t {
    TITLES_FLAG_TENTHS    = 0x1,
    TITLES_FLAG_KIND_MASK = 0x3,
    TITLES_KIND_WITH_GOAL = 0x2,
};

constexpr uint32_t TITLES_LAST_TIER     = 0xFFFFFFFF;
constexpr uint32_t TITLES_TENTHS_CAP    = 1000;
constexpr uint32_t TITLES_GROUP_NO_RANK = 2;
constexpr uint32_t TITLE_VIEW_STYLES    = 0x20080;
constexpr uint32_t TITLE_BOX_STYLES     = 0x18300;
constexpr uint32_t TITLE_PART_STYLES    = 0x300;
constexpr uint32_t TITLE_LINE_STYLES    = 0x80300;
constexpr unsigned TITLES_BAR_SKIN      = 6;
constexpr unsigned TITLES_NOTIFY_RESORT = 6;
constexpr unsigned TITLES_TEXT_EMPTY    = 1;
constexpr unsigned TITLE_TEXT_GOAL      = 32924;
constexpr unsigned TITLE_TEXT_NO_RANK   = 30909;
constexpr unsigned TITLE_TEXT_MAXED     = 27531;
constexpr unsigned TITLE_TEXT_NEWLINE   = 7;
constexpr unsigned TITLE_TEXT_DISPLAY   = 32619;
constexpr uint32_t TITLES_TIP_PLACEMENT = 3;
constexpr float    TITLES_TIP_OFFSET    = 32;

struct TitleRow {
    FrameId  frameId;
    uint32_t flags;
    int32_t  title;
};

const uint32_t * TitleWords (unsigned title) {
    const CharCliTitle * record = CharCliGetTitle(title);
    return record ? record->word : nullptr;
}

// 0 for a tier without a rank or one the server has not described.
uint32_t TitleTierRank (uint32_t tier) {
    const CharCliTitleRank * record = CharCliFindTitleRank(tier);
    return record ? record->number : 0;
}

CodedText TitleValueText (const uint32_t words[], uint32_t value) {
    if ((words[TITLE_WORD_FLAGS] & TITLES_FLAG_KIND_MASK) == TITLES_KIND_WITH_GOAL) {
        const uint32_t goal = words[TITLE_WORD_NEXT_VALUE] == TITLES_LAST_TIER ? words[TITLE_WORD_TIER_START]
                                                                               : words[TITLE_WORD_NEXT_VALUE];
        return TextEncodeParams(TITLE_TEXT_GOAL, { { TEXT_PARAM_NUMBER_FIRST, value },
                                                   { TEXT_PARAM_NUMBER_FIRST + 1, goal } });
    }
    return CharCliFormatRankNumber(words[TITLE_WORD_FLAGS] & TITLES_FLAG_TENTHS, value);
}

// A tier that starts where the next begins has no range to show: it counts
// as done instead of dividing by zero.
float TitleProgress (const uint32_t words[]) {
    const uint32_t value = words[TITLE_WORD_VALUE];
    if (words[TITLE_WORD_FLAGS] & TITLES_FLAG_TENTHS)
        return (float) (value < TITLES_TENTHS_CAP ? value : TITLES_TENTHS_CAP) / TITLES_TENTHS_CAP;
    const uint32_t next  = words[TITLE_WORD_NEXT_VALUE];
    const uint32_t start = words[TITLE_WORD_TIER_START];
    if (next == TITLES_LAST_TIER || next == start)
        return 1;
    return (float) (value - start) / (float) (next - start);
}

uint32_t TitleGroup (const uint32_t words[]) {
    return TitleTierRank(words[TITLE_WORD_TIER]) == 0 ? TITLES_GROUP_NO_RANK : words[TITLE_WORD_FLAGS] & TITLES_FLAG_TENTHS;
}

bool TitleGoesBefore (const uint32_t a[], const uint32_t b[]) {
    const bool openA = a[TITLE_WORD_NEXT_VALUE] != TITLES_LAST_TIER;
    const bool openB = b[TITLE_WORD_NEXT_VALUE] != TITLES_LAST_TIER;
    if (openA != openB)
        return openA;
    const uint32_t groupA = TitleGroup(a), groupB = TitleGroup(b);
    if (groupA != groupB)
        return groupA > groupB;
    const uint32_t rankA = TitleTierRank(a[TITLE_WORD_TIER]), rankB = TitleTierRank(b[TITLE_WORD_TIER]);
    if (rankA != rankB)
        return rankA < rankB;
    return TitleProgress(a) <= TitleProgress(b);
}

// The list's order: nonzero when row a belongs after row b.
int AttribTitleCompare (FrameId a, FrameId b) {
    const uint32_t * wordsA = TitleWords((unsigned) FrameGetUserData(a));
    const uint32_t * wordsB = TitleWords((unsigned) FrameGetUserData(b));
    if (!wordsA || !wordsB)
        return wordsA == nullptr;
    return !TitleGoesBefore(wordsA, wordsB);
}

unsigned TitleOwnSex () {
    const uint32_t appearance = CharCliPlayerGetSummary(MissionCliGetPlayerId())->word[CHAR_CLASS_WORD_APPEARANCE];
    return CharCliAppearanceSlotUnpack(CHAR_APPEARANCE_SEX, appearance);
}

CodedText TitleTierName (uint32_t tier, bool withRank) {
    return CharCliFindTitleRank(tier) ? CharCliGetTitleRankName(tier, TitleOwnSex(), withRank)
                                      : TextEncode(TITLES_TEXT_EMPTY);
}

// The rules' name of the title; the server's index may lie beyond them.
CodedText TitleNameText (unsigned title) {
    return TextEncode(title < TITLES ? ConstTitleGetClientData(title)->nameTextId : TITLES_TEXT_EMPTY);
}

void TitleUpdate (const TitleRow & row) {
    const uint32_t * words = TitleWords((unsigned) row.title);
    if (!words)
        return;
    const uint32_t tier    = words[TITLE_WORD_TIER];
    const FrameId  box     = FrameGetChild(row.frameId, TITLE_CHILD_BOX);
    const bool     allowed = tier >= words[TITLE_WORD_DISPLAY_TIER];
    CtlBtnSetChecked(box, CharCliPlayerGetTitleRank(MissionCliGetPlayerId()) == tier);
    FrameShow(box, allowed);
    FrameEnable(box, allowed);

    const uint32_t value = words[TITLE_WORD_VALUE];
    const uint32_t next  = words[TITLE_WORD_NEXT_VALUE];
    const uint32_t start = words[TITLE_WORD_TIER_START];
    const FrameId  bar   = FrameGetChild(row.frameId, TITLE_CHILD_BAR);
    uint32_t       max   = 1, current = 1;
    if (words[TITLE_WORD_FLAGS] & TITLES_FLAG_TENTHS) {
        max     = TITLES_TENTHS_CAP;
        current = value < TITLES_TENTHS_CAP ? value : TITLES_TENTHS_CAP;
    }
    else if (next != TITLES_LAST_TIER) {
        max     = next - start;
        current = value - start;
    }
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_MAX, FrameMsgFromValue(max), nullptr);
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_CURRENT, FrameMsgFromValue(current), nullptr);
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_CAPTION,
                 (void *) TextEncodeFromCoded(CharCliGetTitleName((unsigned) row.title),
                                              { { TEXT_PARAM_CODED_FIRST, TitleValueText(words, value) } }),
                 nullptr);

    const FrameId line = FrameGetChild(row.frameId, TITLE_CHILD_LINE);
    if (TitleTierRank(tier))
        CtlTextSetCodedText(line, TitleTierName(tier, true));
    else {
        CtlTextSetCodedText(line, TextEncodeParams(TITLE_TEXT_NO_RANK,
                                                   { { TEXT_PARAM_CODED_FIRST, TitleNameText((unsigned) row.title) } }));
    }
}

class TitleTip : public UiTipContent {
public:
    explicit TitleTip (unsigned title) : m_title(title) {}
    const wchar_t * GetText () override;
    int OnMsg (const FrameMsgHdr & hdr, void * msg, void *) override {
        return hdr.msgId == UI_MSG_TITLE_CHANGED && FrameMsgValue(msg) == m_title;
    }
    void GetMsgIds (TArray<uint32_t> * ids) override { ids->Add(UI_MSG_TITLE_CHANGED); }

private:
    unsigned        m_title;
    TArray<wchar_t> m_text;
};

const wchar_t * TitleTip::GetText () {
    const uint32_t * words = TitleWords(m_title);
    if (!words)
        return L"";
    if (words[TITLE_WORD_NEXT_VALUE] == TITLES_LAST_TIER) {
        TextEncodeParamsToBuffer(&m_text, TITLE_TEXT_MAXED,
                                 { { TEXT_PARAM_CODED_FIRST, TitleTierName(words[TITLE_WORD_TIER], false) },
                                   { TEXT_PARAM_CODED_FIRST + 1, TitleNameText(m_title) } });
        return m_text.Ptr();
    }
    CodedText text = TextEncodeFromCoded(CharCliGetTitleDescription(m_title),
                                         { { TEXT_PARAM_CODED_FIRST, TitleTierName(words[TITLE_WORD_NEXT_TIER], false) },
                                           { TEXT_PARAM_CODED_FIRST + 1,
                                             TitleValueText(words, words[TITLE_WORD_NEXT_VALUE]) } });
    if (words[TITLE_WORD_TIER_START] && words[TITLE_WORD_TIER] < words[TITLE_WORD_DISPLAY_TIER]) {
        text = TextAppend(text, TITLE_TEXT_NEWLINE);
        text = TextAppendParams(text, TITLE_TEXT_DISPLAY,
                                { { TEXT_PARAM_CODED_FIRST, TitleTierName(words[TITLE_WORD_DISPLAY_TIER], false) } });
    }
    m_text.SetCount(0);
    for (const wchar_t * c = text;; ++c) {
        m_text.Add(*c);
        if (!*c)
            return m_text.Ptr();
    }
}

UiTipContent * TitleTipCreate (const UiTipCreateParam * param) {
    return new TitleTip(param->arg);
}

void TitleCreate (const FrameMsgHdr & hdr, void * msg) {
    UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
    const auto title = (int32_t) (uintptr_t) *(void **) msg;
    auto *     row   = new TitleRow{ hdr.frameId, 0, title };
    *hdr.param       = row;
    FrameSetUserData(hdr.frameId, (uintptr_t) title);  // what the list's order reads
    FrameCreate(hdr.frameId, TITLE_BOX_STYLES, TITLE_CHILD_BOX, UiCtlBtnProc, nullptr, nullptr);
    FrameSetSubclassFlags(FrameGetChild(hdr.frameId, TITLE_CHILD_BOX), UiCtlBtnProc, UI_CTL_BTN_CLASS_CHECK_LOOK, 0);
    const FrameId bar = FrameCreate(hdr.frameId, TITLE_PART_STYLES, TITLE_CHILD_BAR, UiCtlProgressStatProc, nullptr,
                                    nullptr);
    FrameSendMsg(bar, UI_CTL_PROGRESS_STAT_MSG_SET_SKIN, FrameMsgFromValue(TITLES_BAR_SKIN), nullptr);
    FrameCreate(hdr.frameId, TITLE_LINE_STYLES, TITLE_CHILD_LINE, CtlTextProc, nullptr, nullptr);
    const UiTipCreateParam tip = { TitleTipCreate, (uint32_t) title };
    FrameSetTooltip(hdr.frameId, 0, UiTipProc, &tip, sizeof(tip));
    FrameSetTooltipPlacement(hdr.frameId, ATTRIB_TIP_PLACEMENT, TITLES_TIP_PLACEMENT, { TITLES_TIP_OFFSET, 0 });
    AttribRowDivider(hdr.frameId, TITLE_CHILD_DIVIDER);
    TitleUpdate(*row);
    FrameRegisterMsg(hdr.frameId, UI_MSG_TITLE_VALUE_CHANGED);
    FrameRegisterMsg(hdr.frameId, UI_MSG_TITLE_CHANGED);
}

// One pass of the row's layout; with occupied it only measures.
void TitleLayout (const TitleRow & row, const MathVec2 & size, MathVec2 * occupied) {
    MathRect margins = { 0, 0, size.x, size.y };
    AttribRowGapAbove(row.flags, &margins, occupied);
    const float    top = margins.y1;  // the frame's y axis points up
    const FrameId  box = FrameGetChild(row.frameId, TITLE_CHILD_BOX);
    const MathVec2 boxSize = FrameMeasure(box, { size.x, size.y });
    AttribPlace(box, 0x94, &margins, occupied, nullptr);
    AttribPlace(FrameGetChild(row.frameId, TITLE_CHILD_LINE), 0x114, &margins, occupied, nullptr);
    AttribPlace(FrameGetChild(row.frameId, TITLE_CHILD_BAR), 0x130, &margins, occupied, nullptr);
    const float column = top - margins.y1;
    if (boxSize.y > column)
        AttribShrink(boxSize.y - column, FRAME_EDGE_TOP, &margins, occupied);
    margins.x0 = 0;
    AttribRowDividerBelow(row.frameId, TITLE_CHILD_DIVIDER, row.flags, &margins, occupied);
}

int AttribTitleProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    auto * row = hdr.param ? (TitleRow *) *hdr.param : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            TitleCreate(hdr, msg);
            break;
        case FRAME_MSG_DESTROY:
            delete row;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_MOUSE_DOWN: {
            const auto & mouse = *(const FrameMouseMsg *) msg;
            if (mouse.button == 0 && (mouse.value & 1))
                FrameSendMsg(FrameGetChild(hdr.frameId, TITLE_CHILD_BOX), CTL_BTN_MSG_CLICK, nullptr, nullptr);
            return 1;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto & notify = *(const FrameNotifyMsg *) msg;
            if (notify.childCode == TITLE_CHILD_BOX && notify.notifyId == CTL_NOTIFY_CLICKED) {
                if (CtlBtnIsChecked(notify.childId))
                    CharCliTitleRequest86((uint32_t) row->title);
                else
                    CharCliTitleRequest87();
            }
            return 1;
        }
        case ATTRIB_ROW_MSG_SET_FLAGS:
            AttribRowSetFlags(hdr.frameId, TITLE_CHILD_DIVIDER, &row->flags, (uint32_t) FrameMsgValue(msg));
            return 1;
        case UI_MSG_TITLE_VALUE_CHANGED:
            if (((const UiMsgTitleValue *) msg)->playerId == MissionCliGetPlayerId())
                TitleUpdate(*row);
            return 1;
        case UI_MSG_TITLE_CHANGED:
            if (FrameMsgValue(msg) == (uintptr_t) row->title) {
                TitleUpdate(*row);
                FrameNotify(hdr.frameId, TITLES_NOTIFY_RESORT, 0, nullptr);
            }
            return 1;
        case FRAME_MSG_RECT_CHANGED:
            TitleLayout(*row, ((const FrameMsgRectChanged *) msg)->clientSize, nullptr);
            return 1;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            MathVec2     used    = {};
            TitleLayout(*row, { measure.availableWidth, measure.availableHeight }, &used);
            *measure.answer = used;
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}

FrameId TitlesList (FrameId page) {
    return CtlViewGetPage(FrameGetChild(page, 0));
}

void TitlesAdd (FrameId page, unsigned title) {
    const FrameId list = TitlesList(page);
    if (!CtlFrameListGetItemFrameId(list, (FrameChildCode) title))
        CtlFrameListAddItem(list, 0, (FrameChildCode) title, AttribTitleProc, FrameMsgFromValue(title));
}

} // namespace

int AttribTitlesProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
            *hdr.param = new FrameId(hdr.frameId);
            const FrameId view = FrameCreate(hdr.frameId, TITLE_VIEW_STYLES, 0, UiCtlViewProc, nullptr, nullptr);
            CtlViewSetPage(view, 0, CtlFrameListProc, nullptr);
            CtlFrameListSetSortFunc(CtlViewGetPage(view), AttribTitleCompare);
            FrameSubclass(view, UiCtlViewFrameProc, 0);
            unsigned cursor = 0;
            for (int title; (title = CharCliEnumTitles(&cursor)) >= 0;)
                TitlesAdd(hdr.frameId, (unsigned) title);
            AttribRowsArrange(TitlesList(hdr.frameId));
            FrameRegisterMsg(hdr.frameId, UI_MSG_TITLE_CHANGED);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (FrameId *) *hdr.param;
            *hdr.param = nullptr;
            break;
        case UI_MSG_TITLE_CHANGED:
            TitlesAdd(hdr.frameId, (unsigned) FrameMsgValue(msg));
            AttribRowsArrange(TitlesList(hdr.frameId));
            return 1;
        case FRAME_MSG_CHILD_NOTIFY: {
            // A row's notification, passed on by the list and the view.
            const auto & notify = *(const FrameNotifyMsg *) msg;
            if (notify.childCode != 0 || notify.notifyId != CTL_FRAMELIST_NOTIFY_ITEM)
                break;
            const auto & item = *(const FrameNotifyMsg *) notify.value;
            if (item.notifyId == TITLES_NOTIFY_RESORT)
                CtlFrameListResortItem(TitlesList(hdr.frameId), item.childCode);
            AttribRowsArrange(TitlesList(hdr.frameId));
            return 1;
        }
        case FRAME_MSG_RECT_CHANGED:
            AttribFillWithChild(hdr.frameId, *(const FrameMsgRectChanged *) msg);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
