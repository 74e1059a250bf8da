// The score summary: one heads-up line across the game view. A one-sided
// summary is a centred white text; a two-sided one shows each side's text
// left and right in its team's text colour, and a side whose text changes in
// a later record flashes with the quest arrival rings.

#include "client/ui/game/score/score_local.h"

#include "base/rtl/array.h"
#include "base/rtl/str.h"
#include "client/char/chcliui.h"
#include "client/const/constcolor.h"
#include "client/ui/controls/uictlinstance.h"
#include "client/ui/game/compass/compass.h"
#include "engine/controls/ctltext.h"
#include "engine/frame/frinput.h"

#include <algorithm>
#include <cstring>

namespace {

enum : FrameChildCode { CHILD_SIDE_0 = 0, CHILD_SIDE_1 = 1, CHILD_FLASH_0 = 2, CHILD_FLASH_1 = 3, CHILD_ONE_SIDED = 4 };

constexpr uint32_t STYLE_SIDE_0    = 0xA2300;
constexpr uint32_t STYLE_SIDE_1    = 0xA8300;
constexpr uint32_t STYLE_ONE_SIDED = 0xA4300;
constexpr int      SIDE_TEXT_STYLE = 10;
constexpr int      ONE_TEXT_STYLE  = 8;
constexpr Argb     ONE_SIDED_COLOR = 0xFFFFFFFF;
constexpr uint32_t SUMMARY_FLASH_STYLE     = 0x20;
constexpr float    SUMMARY_FLASH_INSET     = 12;
constexpr float    SUMMARY_FLASH_MIN  = 24;

struct ScoreSummary {
    FrameId         frameId;
    TArray<wchar_t> text[2];
};

void SummarySetSide (FrameId child, const wchar_t text[], uint32_t colorId) {
    CtlTextSetCodedText(child, text);
    if (colorId)
        CtlTextSetColor(child, ConstColorGetTeamTextColor(colorId));
}

bool SummaryChanged (const TArray<wchar_t> & previous, const wchar_t text[]) {
    return previous.Count() && StrCmp(previous.Ptr(), text ? text : L"") != 0;
}

void SummaryFlash (const ScoreSummary & summary, unsigned side) {
    const FrameId text = FrameGetChild(summary.frameId, CHILD_SIDE_0 + side);
    if (!text)
        return;
    MathVec2 pos, size;
    ScorePlacedRect(text, &pos, &size);
    ScoreDestroyChild(summary.frameId, CHILD_FLASH_0 + side);
    const float   effectSize = 2 * std::max(size.y, SUMMARY_FLASH_MIN);
    const FrameId flash      = FrameCreate(summary.frameId, SUMMARY_FLASH_STYLE, CHILD_FLASH_0 + side, CompassQuestEffectProc,
                                           (void *) &effectSize, nullptr);
    const float   x          = side == 0 ? pos.x + SUMMARY_FLASH_INSET : pos.x + size.x - SUMMARY_FLASH_INSET;
    FrameSetRect(flash, { x, pos.y + size.y / 2 }, { 1, 1 });
}

void SummaryUpdate (ScoreSummary * summary, const UiMsgScoreSummary & record, bool later) {
    const wchar_t * texts[2] = { record.text1, record.text2 };
    if (record.colorId1 || record.colorId2) {
        ScoreDestroyChild(summary->frameId, CHILD_ONE_SIDED);
        SummarySetSide(ScoreTextChild(summary->frameId, CHILD_SIDE_0, STYLE_SIDE_0, SIDE_TEXT_STYLE), record.text1, record.colorId1);
        SummarySetSide(ScoreTextChild(summary->frameId, CHILD_SIDE_1, STYLE_SIDE_1, SIDE_TEXT_STYLE), record.text2, record.colorId2);
        for (unsigned side = 0; later && side < 2; ++side)
            if (SummaryChanged(summary->text[side], texts[side]))
                SummaryFlash(*summary, side);
    } else {
        ScoreDestroyChild(summary->frameId, CHILD_SIDE_0);
        ScoreDestroyChild(summary->frameId, CHILD_SIDE_1);
        const FrameId text = ScoreTextChild(summary->frameId, CHILD_ONE_SIDED, STYLE_ONE_SIDED, ONE_TEXT_STYLE);
        CtlTextSetCodedText(text, record.text1);
        CtlTextSetColor(text, ONE_SIDED_COLOR);
    }
    for (unsigned side = 0; side < 2; ++side) {
        summary->text[side].SetCount(0);
        if (texts[side] && *texts[side]) {
            const unsigned chars = StrLen(texts[side]) + 1;
            summary->text[side].SetCount(chars);
            memcpy(summary->text[side].Ptr(), texts[side], chars * sizeof(wchar_t));
        }
    }
}

MathVec2 SummaryMeasured (FrameId summary, FrameChildCode code, const MathVec2 & available) {
    const FrameId child = FrameGetChild(summary, code);
    return child ? FrameMeasure(child, available) : MathVec2{ 0, 0 };
}

// The one-sided line along the top, the two sides below it, each half wide.
void SummaryLayOut (FrameId summary, const MathVec2 & size) {
    const float oneHeight  = SummaryMeasured(summary, CHILD_ONE_SIDED, size).y;
    const float sideHeight = std::max(SummaryMeasured(summary, CHILD_SIDE_0, size).y, SummaryMeasured(summary, CHILD_SIDE_1, size).y);
    if (const FrameId one = FrameGetChild(summary, CHILD_ONE_SIDED))
        FrameSetRect(one, { 0, size.y - oneHeight }, { size.x, oneHeight });
    for (unsigned side = 0; side < 2; ++side)
        if (const FrameId text = FrameGetChild(summary, CHILD_SIDE_0 + side))
            FrameSetRect(text, { side * size.x / 2, size.y - oneHeight - sideHeight }, { size.x / 2, sideHeight });
}

} // namespace

int ScoreSummaryProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CREATE) {
        UI_ASSERT_NAMED(!*hdr.param, "!obj");
        auto * summary    = new ScoreSummary;
        summary->frameId  = hdr.frameId;
        *hdr.param        = summary;
        FrameSetMouseFlags(hdr.frameId, 0, ~0u);
        if (const auto * record = (const UiMsgScoreSummary *) *(void **) msg)
            SummaryUpdate(summary, *record, false);
        return FrameDefProc(hdr, msg, reply);
    }
    auto * summary = hdr.param ? (ScoreSummary *) *hdr.param : nullptr;
    if (!summary)
        return FrameDefProc(hdr, msg, reply);
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY:
            UI_ASSERT_NAMED(summary, "obj");
            delete summary;
            *hdr.param = nullptr;
            break;
        case SCORE_MSG_UPDATE:
            SummaryUpdate(summary, *(const UiMsgScoreSummary *) msg, true);
            return 1;
        case FRAME_MSG_RECT_CHANGED:
            SummaryLayOut(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize);
            break;
        case FRAME_MSG_MEASURE: {
            const auto &   measure   = *(const FrameMsgMeasure *) msg;
            const MathVec2 available = { measure.availableWidth, measure.availableHeight };
            const float    sides     = std::max(SummaryMeasured(hdr.frameId, CHILD_SIDE_0, available).y,
                                                SummaryMeasured(hdr.frameId, CHILD_SIDE_1, available).y);
            *measure.answer = { measure.availableWidth, SummaryMeasured(hdr.frameId, CHILD_ONE_SIDED, available).y + sides };
            return 1;
        }
    }
    return FrameDefProc(hdr, msg, reply);
}
