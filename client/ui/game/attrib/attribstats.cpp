// The experience pane: the level and the unspent skill points over a bar of
// the experience gained inside the current step, whose tooltip tells how
// much is left to the next one.

#include "client/ui/game/attrib/attrib_local.h"

#include "base/rtl/log.h"
#include "client/char/charquest.h"
#include "client/char/chcliui.h"
#include "client/ui/controls/uictlprogress.h"
#include "client/ui/controls/uitip.h"
#include "client/ui/game/controls/gmctlcharstat.h"
#include "engine/controls/ctlprogress.h"
#include "engine/frame/frinput.h"
#include "engine/text/text.h"

namespace {

enum : FrameChildCode {
    STATS_CHILD_BAR    = 0,
    STATS_CHILD_LEVEL  = 1,
    STATS_CHILD_POINTS = 2,
};

constexpr uint32_t STATS_PART_STYLES   = 0x300;
constexpr uint32_t STATS_BAR_MOUSE     = 17;
constexpr unsigned STATS_BAR_SKIN      = 4;
constexpr unsigned STATS_STAT_XP       = 0;
constexpr unsigned STATS_STAT_LEVEL    = 9;
constexpr uint32_t STATS_LAST_STEP     = 0xFFFFFFFF;
constexpr uint32_t STATS_LOW_LEVELS    = 19;
constexpr unsigned STATS_TEXT_BAR      = 776;
constexpr unsigned STATS_TEXT_TIP_LOW  = 774;
constexpr unsigned STATS_TEXT_TIP_HIGH = 775;
constexpr uint32_t STATS_TIP_OWNER     = 8;
constexpr uint32_t STATS_TIP_EDGE      = 1;

struct StatsStep {
    uint32_t experience;
    uint32_t start;
    uint32_t term;
};

// The step of the present experience. An experience outside the step the
// rules give is the server's fault: logged, and the bar shows full.
StatsStep StatsCurrentStep (bool * inRange) {
    StatsStep step = { CharCliGetStat(STATS_STAT_XP), 0, 0 };
    CharCliExperienceGetSkillRange(step.experience, &step.start, &step.term);
    *inRange = step.experience >= step.start && (step.term == STATS_LAST_STEP || step.experience <= step.term);
    if (!*inRange)
        LogPrintf(LOG_ERROR, "Experience %u outside its step %u..%u", step.experience, step.start, step.term);
    return step;
}

void StatsUpdate (FrameId pane) {
    const FrameId bar     = FrameGetChild(pane, STATS_CHILD_BAR);
    bool          inRange = false;
    const StatsStep step  = StatsCurrentStep(&inRange);
    const bool      full  = step.term == STATS_LAST_STEP || !inRange;
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_MAX, FrameMsgFromValue(full ? 1 : step.term - step.start), nullptr);
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_CURRENT, FrameMsgFromValue(full ? 1 : step.experience - step.start),
                 nullptr);
    FrameSendMsg(bar, CTL_PROGRESS_MSG_SET_CAPTION,
                 (void *) TextEncodeParams(STATS_TEXT_BAR, { { TEXT_PARAM_NUMBER_FIRST, step.experience } }), nullptr);
}

bool StatsIsXpChange (const FrameMsgHdr & hdr, const void * msg) {
    return hdr.msgId == UI_MSG_CHAR_POINTS_CHANGED && FrameMsgValue(msg) == STATS_STAT_XP;
}

class StatsTip : public UiTipContent {
public:
    const wchar_t * GetText () override {
        bool            inRange = false;
        const StatsStep step    = StatsCurrentStep(&inRange);
        const unsigned  textId  = CharCliGetStat(STATS_STAT_LEVEL) <= STATS_LOW_LEVELS ? STATS_TEXT_TIP_LOW
                                                                                        : STATS_TEXT_TIP_HIGH;
        TextEncodeParamsToBuffer(&m_text, textId, { { TEXT_PARAM_NUMBER_FIRST, step.term - step.experience } });
        return m_text.Ptr();
    }
    int OnMsg (const FrameMsgHdr & hdr, void * msg, void *) override { return StatsIsXpChange(hdr, msg); }
    void GetMsgIds (TArray<uint32_t> * ids) override { ids->Add(UI_MSG_CHAR_POINTS_CHANGED); }

private:
    TArray<wchar_t> m_text;
};

UiTipContent * StatsTipCreate (const UiTipCreateParam *) {
    return new StatsTip;
}

void StatsPlace (FrameId pane, const MathVec2 & size) {
    MathRect margins = { 0, 0, size.x, size.y };
    FramePlaceInMargins(FrameGetChild(pane, STATS_CHILD_BAR), 0x121, &margins, nullptr);
    FramePlaceInMargins(FrameGetChild(pane, STATS_CHILD_LEVEL), 0x85, &margins, nullptr);
    FramePlaceInMargins(FrameGetChild(pane, STATS_CHILD_POINTS), 0x89, &margins, nullptr);
}

MathVec2 StatsMeasure (FrameId pane, const FrameMsgMeasure & measure) {
    const MathVec2 available = { measure.availableWidth, measure.availableHeight };
    const MathVec2 bar       = FrameMeasure(FrameGetChild(pane, STATS_CHILD_BAR), available);
    const MathVec2 level     = FrameMeasure(FrameGetChild(pane, STATS_CHILD_LEVEL), available);
    const MathVec2 points    = FrameMeasure(FrameGetChild(pane, STATS_CHILD_POINTS), available);
    return { bar.x, bar.y + (level.y > points.y ? level.y : points.y) };
}

} // namespace

int AttribStatsProc (const FrameMsgHdr & hdr, void * msg, void * reply) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            UI_ASSERT_NAMED(!*hdr.param, "!*hdr.param");
            *hdr.param = new FrameId(hdr.frameId);
            FrameCreate(hdr.frameId, STATS_PART_STYLES, STATS_CHILD_LEVEL, GmCharStatProc,
                        FrameMsgFromValue(GM_CHAR_STAT_LEVEL), nullptr);
            FrameCreate(hdr.frameId, STATS_PART_STYLES, STATS_CHILD_POINTS, GmCharStatProc,
                        FrameMsgFromValue(GM_CHAR_STAT_SKILL_POINTS), nullptr);
            const FrameId bar = FrameCreate(hdr.frameId, STATS_PART_STYLES, STATS_CHILD_BAR, UiCtlProgressStatProc,
                                            nullptr, nullptr);
            FrameSetMouseFlags(bar, STATS_BAR_MOUSE, 0);
            FrameSendMsg(bar, UI_CTL_PROGRESS_STAT_MSG_SET_SKIN, FrameMsgFromValue(STATS_BAR_SKIN), nullptr);
            const UiTipCreateParam tip = { StatsTipCreate, 0 };
            FrameSetTooltip(bar, 0, UiTipProc, &tip, sizeof(tip));
            FrameSetTooltipPlacement(bar, STATS_TIP_OWNER, STATS_TIP_EDGE, { 0, 0 });
            StatsUpdate(hdr.frameId);
            FrameRegisterMsg(hdr.frameId, UI_MSG_CHAR_POINTS_CHANGED);
            break;
        }
        case FRAME_MSG_DESTROY:
            delete (FrameId *) *hdr.param;
            *hdr.param = nullptr;
            break;
        case FRAME_MSG_RECT_CHANGED:
            StatsPlace(hdr.frameId, ((const FrameMsgRectChanged *) msg)->clientSize);
            return 1;
        case FRAME_MSG_MEASURE: {
            const auto & measure = *(const FrameMsgMeasure *) msg;
            *measure.answer      = StatsMeasure(hdr.frameId, measure);
            return 1;
        }
        case UI_MSG_CHAR_POINTS_CHANGED:
            if (StatsIsXpChange(hdr, msg))
                StatsUpdate(hdr.frameId);
            return 1;
    }
    return FrameDefProc(hdr, msg, reply);
}
